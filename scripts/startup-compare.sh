#!/usr/bin/env bash
# Start-up time of ruzev4 against an empty Qt widgets window of the same size, side by side in
# one X server: from the moment the process is started to the moment its main window is mapped
# and viewable, looked for every 10 ms. Prints the median of each and their ratio, with the
# processor model.
#
#   scripts/startup-compare.sh [BUILD_DIR] [RUNS]     (a Release build: ruzev4, bench_empty_window)
#
# With BASELINE set to another ruzev4 (the tree before a change), that editor is the baseline in
# place of the empty window: BASELINE=../before/build/ruzev4 scripts/startup-compare.sh build 15
set -euo pipefail
build=$(cd "${1:-build-rel}" && pwd)
runs=${2:-15}
editor=$build/ruzev4
empty=${BASELINE:-$build/bench/bench_empty_window}
empty_title=empty-window
[ -n "${BASELINE:-}" ] && empty_title='ruzev４'
for program in "$editor" "$empty"; do
  [ -x "$program" ] || { echo "missing: $program (ninja -C $build ruzev4 bench_empty_window)" >&2; exit 1; }
done
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -n $((200 + RANDOM % 600)) -s '-screen 0 1280x1024x24' "$0" "$@"

work=$(mktemp -d /tmp/ruzev4-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$0")/../assets/HitChip.bmp" "$work/" 2> /dev/null || true

# Milliseconds from starting PROGRAM to its window named TITLE being viewable; empty when the
# program ended without showing it (an X server shared with other programs sometimes refuses a
# connection).
try_time_to_window() {
  local program=$1 title=$2 start now pid
  start=$(date +%s%N)
  (cd "$work" && exec "$program" > /dev/null 2>> "$work/stderr") &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1; do
    kill -0 "$pid" 2> /dev/null || { wait "$pid" 2> /dev/null || true; return 0; }
    sleep 0.01
    now=$(date +%s%N)
    if (( (now - start) / 1000000 > 20000 )); then
      kill "$pid"; echo "no window: $program" >&2; exit 1
    fi
  done
  now=$(date +%s%N)
  # Processor time the process has used by then (all its threads), which waiting for a busy
  # machine's processors does not inflate.
  cat /proc/"$pid"/task/*/schedstat 2> /dev/null | awk '{ ns += $1 } END { printf "%d\n", ns / 1000000 }' >> "$work/$3.cpu"
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  echo $(( (now - start) / 1000000 ))
}

time_to_window() {
  local ms
  for _ in 1 2 3; do
    ms=$(try_time_to_window "$@")
    [ -n "$ms" ] && { echo "$ms"; return; }
  done
  echo "$1 did not start three times running" >&2
  exit 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up of each (shared libraries and fonts into the page cache), then turns side by side.
time_to_window "$empty" "$empty_title" baseline > /dev/null
time_to_window "$editor" 'ruzev４' editor > /dev/null
: > "$work/editor.ms"
: > "$work/empty.ms"
for _ in $(seq 1 "$runs"); do
  time_to_window "$empty" "$empty_title" baseline >> "$work/empty.ms"
  time_to_window "$editor" 'ruzev４' editor >> "$work/editor.ms"
done
editor_ms=$(median < "$work/editor.ms")
empty_ms=$(median < "$work/empty.ms")
editor_cpu=$(median < "$work/editor.cpu")
empty_cpu=$(median < "$work/baseline.cpu")
echo "processor: $(lscpu | sed -n 's/^Model name: *//p')"
echo "runs: $runs each, medians"
echo "ruzev4 to its window:        ${editor_ms} ms   ($(tr '\n' ' ' < "$work/editor.ms"))"
echo "baseline ($(basename "$empty")):   ${empty_ms} ms   ($(tr '\n' ' ' < "$work/empty.ms"))"
goal=1.25
[ -n "${BASELINE:-}" ] && goal=1.05
awk -v a="$editor_ms" -v b="$empty_ms" -v ac="$editor_cpu" -v bc="$empty_cpu" -v goal="$goal" 'BEGIN {
  printf "ratio %.2fx (goal <= %.2fx); processor time to the window %d ms against %d ms: %.2fx\n", a / b, goal, ac, bc, ac / bc
}'
