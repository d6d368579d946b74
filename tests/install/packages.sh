#!/usr/bin/env bash
# The packages, built once by CPack from the build folder: the .deb unpacked (no system-wide
# install) and its ruzev4-tool run, its dependencies taken from the libraries it links, lintian
# without errors and without a hardening tag; the portable folder unpacked and run where it lies;
# the desktop entry and the AppStream metainfo validated.
set -euo pipefail
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log") ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/ruzev4_"$version"_*.deb)
portable=$work/out/ruzev4-$version-portable.tar.gz
[ -f "$portable" ] || { echo "no portable folder:"; ls "$work/out"; exit 1; }

dpkg-deb -x "$deb" "$work/deb"
[ "$("$work/deb/usr/bin/ruzev4-tool" --version)" = "ruzev4-tool $version" ] || { echo "the .deb's ruzev4-tool"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "$library" <<< "$depends" || { echo "Depends lacks $library: $depends"; exit 1; }
done
desktop-file-validate "$work/deb/usr/share/applications/org.ruzev4.ruzev4.desktop"
appstreamcli validate --no-net --explain "$work/deb/usr/share/metainfo/org.ruzev4.ruzev4.metainfo.xml"
lintian -I --fail-on error "$deb" | tee "$work/lintian.log"
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"
# The programs are built with the distribution's hardening, which lintian tells at the level info.
if grep -q ' hardening-' "$work/lintian.log"; then
  echo "the programs lack hardening:"; grep ' hardening-' "$work/lintian.log"; exit 1
fi

# The portable folder: every file beside the executables, as in the build folder.
tar -xzf "$portable" -C "$work"
folder=$work/ruzev4-$version-portable
for file in ruzev4 ruzev4-tool didovuvider-ask HitChip.bmp SampleChips.bmp SampleStage.dat; do
  [ -f "$folder/$file" ] || { echo "the portable folder lacks $file"; ls -R "$work"; exit 1; }
done
(cd "$folder" && ./ruzev4-tool info SampleStage.dat > /dev/null)
[ "$(env -u DISPLAY "$folder/ruzev4" --version)" = "ruzev4 $version" ] || { echo "the portable ruzev4"; exit 1; }
echo "packages: $(basename "$deb"), $(basename "$portable")"
