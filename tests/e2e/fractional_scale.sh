#!/usr/bin/env bash
# The window at a desktop's 150 % (Qt's scale factor 1.5, as a fractional scale sets it under
# X11), clicked at device pixels as the screen shows it: chip 17 from the palette into cells (3, 2)
# and (31, 27), the view's last cell, then Ctrl+S; the file holds chip 17 in both. At 1.5 a
# picture pixel is two device pixels: the view's picture begins at client (7, 7), the palette's
# at (706, 11) (moved right as the view's box grew by 171), both logical.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
export E2E_SCREEN=2560x1600x24 # a screen such a scale is for: the window is 1636 device pixels wide
e2e_preamble "$0" "$@"
cp "$samples/SampleStage.dat" "$work/stage.dat"
export QT_SCALE_FACTOR=1.5

columns=$(( $(od -An -tu4 -j 4 -N 4 "$work/stage.dat" | tr -d ' ') / 16 ))
# cell X Y: the background chip of a cell as the file stores it, low byte first (chip 17: 1100).
cell() { od -An -tx1 -j $((12 + 2 * ($2 * columns + $1))) -N 2 "$work/stage.dat" | tr -d ' \n'; }
# device X Y: a point of the client area at device pixels, from its logical place and a picture
# pixel of the control there.
device() { echo $(( ($1 * 3) / 2 + $2 * 2 )); }
click_device() {
  xdotool mousemove --window "$WID" "$1" $(($2 + CLIENT_TOP)) sleep 0.1 click 1
  sleep 0.3
}

start_editor "$exe" "$work" stage.dat --sheet "$samples/SampleChips.bmp"
# The client area is 818 logical pixels high at 1.5 (the scale tests check the layout).
height=$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^HEIGHT=//p')
CLIENT_TOP=$((height - 818 * 3 / 2))
[ "$(cell 3 2)" != 1100 ] || { echo "the sample's cell (3, 2) already holds chip 17"; exit 1; }

click_device "$(device 706 $((16 + 8)))" "$(device 11 $((16 + 8)))"             # chip 17
click_device "$(device 7 $((3 * 16 + 8)))" "$(device 7 $((2 * 16 + 8)))"       # cell (3, 2)
click_device "$(device 7 $((31 * 16 + 8)))" "$(device 7 $((27 * 16 + 8)))"     # cell (31, 27)
keys ctrl+s
for _ in $(seq 1 30); do [ "$(cell 3 2)" = 1100 ] && break; sleep 0.1; done
[ "$(cell 3 2)" = 1100 ] || { echo "cell (3, 2) holds $(cell 3 2), not chip 17"; exit 1; }
[ "$(cell 31 27)" = 1100 ] || { echo "cell (31, 27) holds $(cell 31 27), not chip 17"; exit 1; }
[ "$(cell 4 2)" != 1100 ] || { echo "cell (4, 2) was painted too"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "at 150 % the palette and the view took the clicks at their device pixels, and Ctrl+S wrote them"
