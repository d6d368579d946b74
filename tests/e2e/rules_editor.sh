#!/usr/bin/env bash
# The rules window in the real program: a sheet without a rules file and a stage with one painted
# cell, hit value 0 alone among empty ones under background chip 7, and three more such hit cells
# without a chip. Ctrl+Shift+R opens the rules window, Ctrl + right click on the painted cell makes
# a rule of it, and 保存 (Ctrl+S in the rules window) writes the rules file beside the sheet with
# that rule. Ctrl+R then puts chip 7 on the other lone hit cells, and Ctrl+S saves the stage.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
cp "$sheet" "$work/chips.bmp"
# A stage of 512 x 448 pixels, 32 x 28 cells, stored row by row.
perl -e '
  my @back = (0xFFFF) x 896; my @hit = (15) x 896;
  sub at { $_[1] * 32 + $_[0] }
  $back[at(5, 5)] = 7;
  $hit[at($$_[0], $$_[1])] = 0 for ([5, 5], [10, 10], [14, 10], [20, 15]);
  print pack("l l l", 4000, 512, 448), pack("v*", @back), pack("v", 0xFFFF) x 896, pack("C*", @hit);
' >"$work/stage.dat"

# background: every chip of the background, "column,row=chip" in file order.
background() {
  od -An -v -tx2 -w2 -j 12 -N $((2 * 896)) "$work/stage.dat" |
    awk '$1 != "ffff" { printf "%d,%d=%s ", (NR - 1) % 32, int((NR - 1) / 32), $1 }'
}
cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }

start_editor "$exe" "$work" stage.dat --sheet "$work/chips.bmp"
before=$(background)
[ "$before" = "5,5=0007 " ] || { echo "the stage was not written as meant: '$before'"; exit 1; }
keys ctrl+shift+r
rules_window=$(other_window 50)
[ -n "$rules_window" ] || { echo "the rules window did not open"; exit 1; }
[ "$(xdotool getwindowname "$rules_window")" = "ルール編集" ] || { echo "the other window is not the rules window"; exit 1; }

# The example: Ctrl + right click on the painted cell of the view.
xdotool mousemove --window "$WID" "$(cell_x 5)" $(($(cell_y 5) + CLIENT_TOP)) sleep 0.1 \
  keydown ctrl click 3 keyup ctrl
sleep 0.3
xdotool windowfocus --sync "$rules_window" 2>/dev/null || true
xdotool key ctrl+s
for _ in $(seq 1 30); do [ -f "$work/chips.rules.json" ] && break; sleep 0.1; done
[ -f "$work/chips.rules.json" ] || { echo "保存 wrote no rules file"; exit 1; }
python3 - "$work/chips.rules.json" <<'CHECK'
import json, sys
rules = json.load(open(sys.argv[1], encoding="utf-8"))["rules"]
assert len(rules) == 1, rules
rule = rules[0]
pattern = [row.split() for row in rule["pattern"]]
assert pattern == [["15"] * 3, ["15", "0", "15"], ["15"] * 3], pattern
assert rule["chips"] == [7] and rule["layer"] == "background", rule
CHECK

keys ctrl+r
keys ctrl+s
expected="5,5=0007 10,10=0007 14,10=0007 20,15=0007 "
got=""
for _ in $(seq 1 30); do
  got=$(background)
  [ "$got" = "$expected" ] && break
  sleep 0.1
done
[ "$got" = "$expected" ] || { echo "the saved background holds '$got', not '$expected'"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "a rule made from an example cell was saved, and Ctrl+R put its chip on every lone hit cell"
