#!/usr/bin/env bash
# The X server goes away during a long "見取り図出力" of a stage of 128 x 128 screens: Qt ends the
# editor with status 1, and it ends so, without a crash, while the export's thread is still at
# work; the export stops (the picture keeps its old bytes, no file is left beside it) and the
# unsaved work is in a snapshot, which stays in the recovery folder since the session did not end
# cleanly.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble --own-x-server "$0" "$@"
[ -f "$sheet" ] || { echo "no sample sheet beside $exe"; exit 1; }
mkdir "$work/x"
printf 'the old picture' > "$work/layout.bmp"

# An X server of the test's own, to be killed; it writes its display's number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/x/display" 2>"$work/x/log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do [ -s "$work/x/display" ] && break; sleep 0.1; done
[ -s "$work/x/display" ] || { echo "Xvfb did not start: $(cat "$work/x/log")"; exit 1; }
DISPLAY=":$(cat "$work/x/display")"
export DISPLAY

# type_into X Y TEXT: replaces the text of the edit box at (X, Y) of the client area.
type_into() {
  click_at "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 5 "$3"
}

start_editor "$exe" "$work" --sheet "$sheet" 2>"$work/x/editor.err"
type_into 735 599 128                   # "横画面": group at (701, 560), box at (12, 29), 45 x 20
type_into 801 599 128                   # "縦画面": box at (76, 29), 49 x 20
click_at 768 644                        # "サイズ変更" at (16, 72), 101 x 25
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17 in the palette (scroll box at 533, 8)
click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # painted on cell (3, 2) of the view

click_at 582 416                        # "見取り図出力": group at (537, 352), button at (8, 52)
answer_file_dialog "$work/layout.bmp"
progress_box 見取り図出力
box=$BOX
[ -n "$box" ] || { echo "no progress box: the export did not go to its thread"; exit 1; }
{ kill -9 "$xvfb"; wait "$xvfb"; } 2>/dev/null || true
killed=$(date +%s.%N)

status=0
for _ in $(seq 1 300); do
  kill -0 "$EDITOR_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$EDITOR_PID" 2>/dev/null; then
  kill -9 "$EDITOR_PID"
  echo "the editor was still running 30 s after its display went away"
  exit 1
fi
ended=$(date +%s.%N)
wait "$EDITOR_PID" || status=$?
grep -q 'X11 connection broke' "$work/x/editor.err" || { echo "the editor did not see its display go: $(cat "$work/x/editor.err")"; exit 1; }
[ "$status" -eq 1 ] || { echo "the editor ended with status $status: $(cat "$work/x/editor.err")"; exit 1; }

[ "$(cat "$work/layout.bmp")" = "the old picture" ] || { echo "the export ran to its end: the display went too late"; exit 1; }
left=$(find "$work" -maxdepth 1 -type f ! -name layout.bmp)
[ -z "$left" ] || { echo "the stopped export left: $left"; exit 1; }
snapshots=("$work"/state/ruzev4/recovery/*/stage.snapshot)
[ -f "${snapshots[0]}" ] || { echo "no snapshot was left"; exit 1; }
# Five bytes a cell: the snapshot holds the stage of 2048 x 1792 cells, not the one of the start.
size=$(stat -c %s "${snapshots[0]}")
[ "$size" -gt $((2048 * 1792 * 5)) ] || { echo "the snapshot of $size bytes does not hold the stage"; exit 1; }
printf 'the display went during the export; the editor ended %.1f s later with status 1 and a snapshot of %s bytes\n' \
  "$(awk "BEGIN { print $ended - $killed }")" "$size"
