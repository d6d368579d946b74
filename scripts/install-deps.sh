#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing ruzev4 need,
# only when one of them is missing. Safe to run again and again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-dev clang-format
  qt6-base-dev libgl-dev libfontconfig-dev
  qt6-l10n-tools qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth xdotool imagemagick x11-utils
  qt6-wayland weston
  tiled time
  dpkg-dev fakeroot file desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
