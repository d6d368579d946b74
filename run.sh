#!/usr/bin/env bash
# Builds ruzev4 and starts it in the folder of its executable, where "HitChip.bmp" and the
# sample chip sheet and stage are. Installs what a fresh Debian 12 machine is missing first.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
ninja -C build ruzev4 assets
cd build
exec ./ruzev4 "$@"
