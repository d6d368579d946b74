#!/usr/bin/env bash
# The line, the pen's Shift+click and ランダム in the real window, seen in the saved file. Chip 17
# chosen, L and a drag from cell (2, 2) to (8, 4) put chip 17 in the line's seven cells and nowhere
# else. With the pen (B), a click at (12, 2) and a Shift+click at (21, 5) put it on the line between
# the two. A drag over chips 17 and 18 on the palette makes a stamp of the two, D draws its chips at
# random, and R with a drag from (2, 10) to (11, 17) fills those 80 cells with chips 17 and 18
# only, both of them, leaving every other cell as it was.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# The background of a saved 512 x 448 stage (12 header bytes, then 32 x 28 cells of 2 bytes, row
# by row), one cell a line: "column row value".
background_cells() {
  od -An -v -tx2 -w2 -j 12 -N $((2 * 32 * 28)) "$1" | awk '{ print (NR - 1) % 32, int((NR - 1) / 32), $1 }'
}
# Every chip outside the rectangle (left, top, right, bottom; right and bottom exclusive),
# "column,row=chip" in file order.
chips_outside() {
  background_cells "$1" | awk -v l="$2" -v t="$3" -v r="$4" -v b="$5" \
    '$3 != "ffff" && !($1 >= l && $1 < r && $2 >= t && $2 < b) { printf "%d,%d=%s ", $1, $2, $3 }'
}
# The distinct values inside the rectangle, one a line.
values_inside() {
  background_cells "$1" | awk -v l="$2" -v t="$3" -v r="$4" -v b="$5" \
    '$1 >= l && $1 < r && $2 >= t && $2 < b { print $3 }' | sort -u
}
# The centre of a view cell and of a palette chip, in the client area (the view's scroll box at
# (4, 4), the palette's at (533, 8)).
cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
chip_x() { echo $((533 + 2 + $1 * 16 + 8)); }
chip_y() { echo $((8 + 2 + 1 + $1 * 16 + 8)); }
# drag X0 Y0 [X Y]... : a left drag in the client area through the points, released at the last.
drag() {
  xdotool mousemove --window "$WID" "$1" $(($2 + CLIENT_TOP)) mousedown 1
  sleep 0.2
  shift 2
  while [ $# -gt 0 ]; do
    xdotool mousemove --window "$WID" "$1" $(($2 + CLIENT_TOP))
    sleep 0.2
    shift 2
  done
  xdotool mouseup 1
  sleep 0.3
}

start_editor "$exe" "$work"
click_at "$(chip_x 1)" "$(chip_y 1)"    # chip 17
keys l
drag "$(cell_x 2)" "$(cell_y 2)" "$(cell_x 5)" "$(cell_y 3)" "$(cell_x 8)" "$(cell_y 4)"
line="2,2=0011 3,2=0011 4,3=0011 5,3=0011 6,3=0011 7,4=0011 8,4=0011 "
save_as line
got=$(chips_outside "$work/line.dat" 0 0 0 0)
[ "$got" = "$line" ] || { echo "after the line the background holds '$got', not '$line'"; exit 1; }

keys b
click_at "$(cell_x 12)" "$(cell_y 2)"
xdotool keydown shift
click_at "$(cell_x 21)" "$(cell_y 5)"
xdotool keyup shift
# The line and the pen's, row by row as the file holds them.
drawn="2,2=0011 3,2=0011 12,2=0011 13,2=0011 4,3=0011 5,3=0011 6,3=0011 14,3=0011 15,3=0011 16,3=0011 "
drawn+="7,4=0011 8,4=0011 17,4=0011 18,4=0011 19,4=0011 20,5=0011 21,5=0011 "
save_as pen
got=$(chips_outside "$work/pen.dat" 0 0 0 0)
[ "$got" = "$drawn" ] || { echo "after the pen's Shift+click the background holds '$got', not '$drawn'"; exit 1; }

drag "$(chip_x 1)" "$(chip_y 1)" "$(chip_x 2)" "$(chip_y 1)"   # the stamp: chips 17 and 18
keys d
keys r
drag "$(cell_x 2)" "$(cell_y 10)" "$(cell_x 7)" "$(cell_y 14)" "$(cell_x 11)" "$(cell_y 17)"
save_as random
got=$(chips_outside "$work/random.dat" 2 10 12 18)
[ "$got" = "$drawn" ] || { echo "outside the rectangle the background holds '$got', not '$drawn'"; exit 1; }
got=$(values_inside "$work/random.dat" 2 10 12 18 | tr '\n' ' ')
[ "$got" = "0011 0012 " ] || { echo "the random rectangle holds '$got', not both chips 17 and 18 only"; exit 1; }

close_editor "$close_window"            # saved: no question
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "L and a drag, and the pen's Shift+click, drew their lines' cells only; D with a stamp of two chips filled the rectangle with both"
