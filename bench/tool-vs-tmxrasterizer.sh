#!/usr/bin/env bash
# ruzev4-tool render against Tiled's tmxrasterizer drawing the equal TMX map, on a stage of
# 64 x 64 screens (16384 x 14336 pixels) with both layers filled: whole-process wall time and
# peak memory of each, measured with /usr/bin/time -v in the same run.
#
#   bench/tool-vs-tmxrasterizer.sh [BUILD_DIR]     (a Release build: bench_export and ruzev4-tool)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/ruzev4-tool
generator=$build/bench/bench_export
for program in "$tool" "$generator" /usr/bin/time "$(command -v tmxrasterizer)"; do
  [ -x "$program" ] || { echo "missing: $program (build the targets; scripts/install-deps.sh installs the rest)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/ruzev4-tool-vs-tmx.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$generator" --write-stage "$work/stage.dat" "$work/sheet.bmp"
"$tool" export-tmx "$work/stage.dat" "$work/sheet.bmp" "$work/stage.tmx"

# Runs a command under /usr/bin/time -v; sets seconds and kilobytes.
measure() {
  /usr/bin/time -v -o "$work/time.txt" "$@" > /dev/null
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s }' "$work/time.txt")
  kilobytes=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
}

measure "$tool" render "$work/stage.dat" "$work/sheet.bmp" "$work/layout.bmp"
tool_seconds=$seconds tool_kilobytes=$kilobytes
measure env QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing "$work/stage.tmx" "$work/tiled.png"
tiled_seconds=$seconds tiled_kilobytes=$kilobytes

echo "processor: $(lscpu | sed -n 's/^Model name: *//p')"
awk -v ts="$tool_seconds" -v tk="$tool_kilobytes" -v rs="$tiled_seconds" -v rk="$tiled_kilobytes" 'BEGIN {
  printf "ruzev4-tool render          %8.2f s  %9d KiB peak\n", ts, tk
  printf "tmxrasterizer --no-smoothing %7.2f s  %9d KiB peak\n", rs, rk
  printf "ruzev4-tool is %.1fx faster and needs %.3f of the memory (goal: >= 20x, <= 0.05)\n", rs / ts, tk / rk
}'
