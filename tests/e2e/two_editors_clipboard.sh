#!/usr/bin/env bash
# The system clipboard between two running editors under one X server: chips 17 and 18 painted
# in the first editor at cells (2, 2) and (3, 2), selected and copied with Ctrl+C; in the second
# editor Ctrl+V over cell (5, 6) and a click put them down there, and its "データ出力" holds
# exactly those two cells. The first editor owns the clipboard, so it stays open until the paste.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
mkdir -p "$work/first" "$work/second"

cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
point_at() { xdotool mousemove --window "$WID" "$(cell_x "$1")" $(($(cell_y "$2") + CLIENT_TOP)); sleep 0.3; }

start_editor "$exe" "$work/first"
first=$WID first_pid=$EDITOR_PID
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17 in the palette
click_at "$(cell_x 2)" "$(cell_y 2)"
click_at $((533 + 2 + 2 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 18
click_at "$(cell_x 3)" "$(cell_y 2)"
keys s
point_at 2 2
xdotool mousedown 1; sleep 0.2
point_at 3 2
xdotool mouseup 1; sleep 0.3
keys ctrl+c

# The second editor's window: the one that is not the first's.
(cd "$work/second" && exec "$exe") &
second_pid=$!
WID=""
for _ in $(seq 1 100); do
  WID=$(xdotool search --onlyvisible --name 'ruzev４' 2>/dev/null | grep -v "^$first$" | head -n 1 || true)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "the second editor's window did not appear"; exit 1; }
sleep 0.5
EDITOR_PID=$second_pid
point_at 5 6
keys ctrl+v
xdotool click 1; sleep 0.3

# The block is down: the first editor may go (its unsaved work: No), which leaves the second's
# file dialog the only other window of ours.
second=$WID
WID=$first EDITOR_PID=$first_pid
close_editor "$close_window" n
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the first editor ended with status $EDITOR_STATUS"; exit 1; }
WID=$second EDITOR_PID=$second_pid
save_as pasted

# Cells (5, 6) and (6, 6) of the background, row by row after the 12 header bytes.
cells=$(od -An -v -tx2 -j $((12 + 2 * (6 * 32 + 5))) -N 4 "$work/pasted.dat" | tr -s ' ' ' ')
chips=$(od -An -v -tx2 -j 12 -N $((2 * 32 * 28)) "$work/pasted.dat" | tr -s ' ' '\n' | sed '/^$/d' | grep -vc ffff || true)
[ "$cells" = " 0011 0012" ] || { echo "the second editor's cells (5, 6), (6, 6) hold:$cells"; exit 1; }
[ "$chips" -eq 2 ] || { echo "the second editor's background holds $chips chips, not 2"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the second editor ended with status $EDITOR_STATUS"; exit 1; }
echo "Ctrl+C in one editor and Ctrl+V in another put the same cells down"
