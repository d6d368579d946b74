#!/usr/bin/env bash
# Builds the packages into build/packages: the Debian package ruzev4_<version>_<arch>.deb and
# the portable folder ruzev4-<version>-portable.tar.gz. Installs what a fresh Debian 12 machine
# is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
ninja -C build ruzev4 ruzev4-tool didovuvider-ask assets install-files
(cd build && cpack -B packages)
ls -1 build/packages/*.deb build/packages/*.tar.gz
