#!/usr/bin/env bash
# Auto-tiling in the real window: a chip sheet with its rules file beside it, loaded from the
# command line; the hit layer edited, hit value 0 chosen, and the rectangle tool drags cells
# (2, 10) to (6, 12): the rules put grass (chip 5) on the top row and earth (chip 6) below, and
# Ctrl+S writes them. One Ctrl+Z takes the hit cells and the chips back together.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
cp "$sheet" "$work/chips.bmp"
cat >"$work/chips.rules.json" <<'RULES'
{ "format": "ruzev4-rules", "version": 1,
  "rules": [
    { "name": "grass", "layer": "background", "pattern": ["* 15 *", "*  0 *", "*  * *"], "chips": [5] },
    { "name": "earth", "layer": "background", "pattern": ["0"], "chips": [6] } ] }
RULES
# An empty stage of 512 x 448 pixels, 32 x 28 cells.
perl -e 'print pack("l l l", 4000, 512, 448), pack("v", 0xFFFF) x (2 * 896), chr(15) x 896' >"$work/stage.dat"

# background: every chip of the background, "column,row=chip" in file order.
background() {
  od -An -v -tx2 -w2 -j 12 -N $((2 * 896)) "$work/stage.dat" |
    awk '$1 != "ffff" { printf "%d,%d=%s ", (NR - 1) % 32, int((NR - 1) / 32), $1 }'
}
wait_for_background() {
  local got=""
  for _ in $(seq 1 30); do
    got=$(background)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the background holds '$got', not '$1'"; exit 1
}
cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }

start_editor "$exe" "$work" stage.dat --sheet "$work/chips.bmp"
click_at 566 544                        # 編集対象: 当たり判定, the third item
click_at $((537 + 4 + 8)) $((308 + 16 + 8))   # hit value 0 on "当たり判定チップ"
keys r                                  # the rectangle
xdotool mousemove --window "$WID" "$(cell_x 2)" $(($(cell_y 10) + CLIENT_TOP)) mousedown 1
sleep 0.2
xdotool mousemove --window "$WID" "$(cell_x 6)" $(($(cell_y 12) + CLIENT_TOP))
sleep 0.2
xdotool mouseup 1
sleep 0.3
keys ctrl+s
grass="" earth=""
for c in 2 3 4 5 6; do grass+="$c,10=0005 "; done
for r in 11 12; do for c in 2 3 4 5 6; do earth+="$c,$r=0006 "; done; done
wait_for_background "$grass$earth"

keys ctrl+z
keys ctrl+s
wait_for_background ""
hits=$(od -An -v -tx1 -j $((12 + 4 * 896)) -N 896 "$work/stage.dat" | tr -s ' ' '\n' | sed '/^$/d' | grep -vc '^0f$' || true)
[ "$hits" -eq 0 ] || { echo "after one undo the hit layer holds $hits cells"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "the rectangle on the hit layer brought the rules' chips, saved; one undo took both back"
