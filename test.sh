#!/usr/bin/env bash
# Builds ruzev4 and runs every test. Installs what a fresh Debian 12 machine is missing first.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
ninja -C build
ctest --test-dir build --output-on-failure -j2
