#!/usr/bin/env bash
# The editor as a Wayland client of weston (nested in the X server) at the output scale given as
# the third argument (1 unless given): its window names its application and draws at the
# output's scale; a chip chosen in the palette and clicks paint cells, Ctrl+S writes the stage
# file given on the command line; Ctrl + wheel up zooms in about the pointer, so the same click
# paints another cell; a block copied in one editor pastes in a second running beside it;
# closing with unsaved work asks, Cancel keeps the editor, No ends it with status 0 and the file
# as it was saved.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
. "$(dirname "$0")/waylandsession.sh"
scale=${3:-1}
# The X screen holds weston's window, SCALE times the output.
export E2E_SCREEN="$((WESTON_WIDTH * scale + 100))x$((WESTON_HEIGHT * scale + 100))x24"
e2e_preamble "$0" "$@"
start_weston "$scale"

# An empty stage of 1024 x 896 pixels, 64 x 56 cells: the identifier 4000, the size, the
# background and foreground row by row (0xFFFF: no chip), the hit layer (15: none).
empty_stage() {
  perl -e 'print pack("l l l", 4000, 1024, 896), pack("v", 0xFFFF) x (2 * 3584), chr(15) x 3584' >"$1"
}
empty_stage "$work/first.dat"
empty_stage "$work/second.dat"

cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
click_cell() { click_at "$(cell_x "$1")" "$(cell_y "$2")"; }
chip() { click_at $((533 + 2 + ($1 % 16) * 16 + 8)) $((8 + 2 + 1 + ($1 / 16) * 16 + 8)); }
# background FILE: every painted cell of the background, "column,row=chip" in file order.
background() {
  od -An -v -tx2 -w2 -j 12 -N $((2 * 64 * 56)) "$1" |
    awk '$1 != "ffff" { printf "%d,%d=%s ", (NR - 1) % 64, int((NR - 1) / 64), $1 }'
}
expect_background() {
  local got
  got=$(background "$1")
  [ "$got" = "$2" ] || { echo "$1 holds '$got', not '$2'"; exit 1; }
}

start_wayland_editor "$work" "$work/first.dat" --sheet "$sheet"
first_pid=$EDITOR_PID first_log=$EDITOR_LOG
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("org\.ruzev4\.ruzev4")' "$EDITOR_LOG" ||
  { echo "the window gave no application id"; exit 1; }
# At an output scale above 1 the window draws at that many device pixels to a logical one.
[ "$scale" -eq 1 ] || grep -q "wl_surface@[0-9]*\.set_buffer_scale($scale)" "$EDITOR_LOG" ||
  { echo "the window does not draw at scale $scale"; exit 1; }
wait_for_title "first.dat - ruzev４"

chip 17
click_cell 3 2
chip 18
click_cell 4 2
wait_for_title "first.dat* - ruzev４"
# Zoom 2 about view point (169, 169), the middle of cell (10, 10): the click that painted cell
# (4, 2) at view (73, 41) now lands on stage point (169 + (73 - 169) / 2, 169 + (41 - 169) / 2),
# cell (7, 6).
point_at "$(cell_x 10)" "$(cell_y 10)"
xdotool keydown ctrl click 4 keyup ctrl
sleep 0.5
click_cell 4 2
keys ctrl+s
wait_for_title "first.dat - ruzev４"
expect_background "$work/first.dat" "3,2=0011 4,2=0012 7,6=0012 "

# The block of cells (3, 2) and (4, 2) at zoom 1 to the clipboard.
keys ctrl+0
keys s
point_at "$(cell_x 3)" "$(cell_y 2)"
xdotool mousedown 1; sleep 0.2
point_at "$(cell_x 4)" "$(cell_y 2)"
xdotool mouseup 1; sleep 0.3
keys ctrl+c

# The second editor, in front of the first, which still owns the clipboard.
start_wayland_editor "$work" "$work/second.dat" --sheet "$sheet"
point_at "$(cell_x 5)" "$(cell_y 6)"
keys ctrl+v
xdotool click 1; sleep 0.3
keys ctrl+s
wait_for_title "second.dat - ruzev４"
expect_background "$work/second.dat" "5,6=0011 6,6=0012 "
quit_editor
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the second editor ended with status $EDITOR_STATUS"; exit 1; }

# The first editor is in front again, alone (weston's kiosk shell gives the keyboard to another
# client's window when a dialog goes, so the questions come with one editor running). Unsaved
# work makes closing ask: Cancel keeps the editor, No ends it and saves nothing.
EDITOR_PID=$first_pid EDITOR_LOG=$first_log
keys b
chip 19
click_cell 8 8
wait_for_title "first.dat* - ruzev４"
BOXES_BEFORE=$(toplevels_titled ruzev4)
keys ctrl+q
answer_question Escape                  # Cancel
sleep 0.5
kill -0 "$EDITOR_PID" 2>/dev/null || { echo "Cancel did not keep the editor running"; exit 1; }
BOXES_BEFORE=$(toplevels_titled ruzev4)
keys ctrl+q
answer_question n                       # No
# It ends without the heap checker's question: what it put on the clipboard was taken back.
for _ in $(seq 1 50); do
  kill -0 "$EDITOR_PID" 2>/dev/null || break
  [ "$(toplevels_titled DidoVuvider)" -eq 0 ] || { echo "the heap checker asked at the end"; exit 1; }
  sleep 0.1
done
wait_for_end
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the first editor ended with status $EDITOR_STATUS"; exit 1; }
expect_background "$work/first.dat" "3,2=0011 4,2=0012 7,6=0012 "
echo "at scale $scale: painted, zoomed, saved, copied between two editors; Cancel kept the editor, No ended it"
