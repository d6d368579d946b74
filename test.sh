#!/usr/bin/env bash
# Builds ruzev4 and runs every test. Installs what a fresh Debian 12 machine is missing first.
#   0. every C++ file in the layout of .clang-format;
#   1. the normal build (warnings are errors) and all its tests;
#   2. a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan) and its tests;
#   3. the libFuzzer targets (build-fuzz, clang), FUZZ_SECONDS each (default 60).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/check-format.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUZEV4_WERROR=ON > /dev/null
ninja -C build
ctest --test-dir build --output-on-failure -j2

# The sanitizer build leaves out the heap checker and its test programs (the sanitizers bring an
# allocator of their own, and the checker's cannot sit beside it), the end-to-end tests and the
# benchmarks. Under the sanitizers a request for more memory than exists ends the process instead
# of raising bad_alloc, so the tests of what happens when memory runs out skip themselves there.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUZEV4_SANITIZE=ON -DRUZEV4_WERROR=ON > /dev/null
ninja -C build-asan
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2

./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
