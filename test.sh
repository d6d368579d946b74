#!/usr/bin/env bash
# Builds ruzev4 and runs every test. Installs what a fresh Debian 12 machine is missing first.
#   0. every C++ file in the layout of .clang-format;
#   1. the normal build (warnings are errors) and all its tests;
#   2. a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan) and its tests;
#   3. a build with ThreadSanitizer (build-tsan) of the core's tests and of the window's tests of
#      the work done on threads of their own (long commands, recovery snapshots);
#   4. the libFuzzer targets (build-fuzz, clang), FUZZ_SECONDS each (default 60).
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

# ThreadSanitizer, on the two test programs only: the core's tests, and of the window's tests those
# whose paths hand work to a thread and take it back (long commands, with their progress box and
# cancel, and the recovery snapshots written beside the window). tests/tsan.supp holds only hand-offs
# inside Qt that ThreadSanitizer cannot see. It knows the memory layout of kernels that randomise
# addresses with at most 28 bits; above that it stops with "unexpected memory mapping", so the
# programs run without address randomisation where the system lets them (setarch -R needs no
# privilege, but some containers refuse it).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUZEV4_TSAN=ON -DRUZEV4_WERROR=ON > /dev/null
ninja -C build-tsan core_tests editor_tests
no_aslr=(setarch "$(uname -m)" -R)
"${no_aslr[@]}" true 2> /dev/null || no_aslr=()
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:second_deadlock_stack=1:allocator_may_return_null=1"
"${no_aslr[@]}" build-tsan/tests/core_tests
"${no_aslr[@]}" build-tsan/tests/editor/editor_tests --gtest_filter='LongWork*:Recovery*:SnapshotSchedule*'
unset TSAN_OPTIONS

./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
