#!/usr/bin/env bash
# The desktop's habits in the real window: Ctrl+O opens a stage, a click paints, Ctrl+S writes it
# back with no dialog; the title names the file and marks unsaved work; a rewrite of the file by
# another process brings the question, and Yes (Return) loads it again.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
cp "$samples/SampleStage.dat" "$work/stage.dat"
cp "$samples/SampleStage.dat" "$work/original.dat"

# The background chip of cell (3, 2): 12 header bytes, then the background block row by row,
# two bytes a cell, as many cells a row as the width in pixels over 16.
columns=$(( $(od -An -tu4 -j 4 -N 4 "$work/stage.dat" | tr -d ' ') / 16 ))
cell_3_2() { od -An -tx1 -j $((12 + 2 * (2 * columns + 3))) -N 2 "$1" | tr -d ' \n'; }
expect_title() {
  for _ in $(seq 1 100); do [ "$(title)" = "$1" ] && return 0; sleep 0.1; done
  echo "the title is '$(title)', not '$1'"; exit 1
}
other_windows() { xdotool search --onlyvisible --class ruzev4 2>/dev/null | grep -vc "^$WID$" || true; }

start_editor "$exe" "$work" --sheet "$samples/SampleChips.bmp"
expect_title "ruzev４"
keys ctrl+o
answer_file_dialog "$work/stage.dat"
expect_title "stage.dat - ruzev４"
[ "$(cell_3_2 "$work/stage.dat")" != 0000 ] || { echo "the sample's cell (3, 2) already holds chip 0"; exit 1; }

click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # chip 0 into cell (3, 2)
expect_title "stage.dat* - ruzev４"
before=$(stat -c %i "$work/stage.dat")
keys ctrl+s
expect_title "stage.dat - ruzev４"
[ "$(other_windows)" -eq 0 ] || { echo "Ctrl+S opened a window"; exit 1; }
[ "$(stat -c %i "$work/stage.dat")" != "$before" ] || { echo "Ctrl+S did not write stage.dat"; exit 1; }
[ "$(cell_3_2 "$work/stage.dat")" = 0000 ] || { echo "Ctrl+S wrote cell (3, 2) as $(cell_3_2 "$work/stage.dat")"; exit 1; }
sleep 1
[ "$(other_windows)" -eq 0 ] || { echo "our own save brought a question"; exit 1; }

# Another program puts the original back by renaming a new file over it.
cp "$work/original.dat" "$work/new.dat"
mv "$work/new.dat" "$work/stage.dat"
answer_question Return                  # "…は他のプログラムによって変更されました。読み込み直しますか？" Yes
expect_title "stage.dat - ruzev４"
keys ctrl+s                             # writes what was loaded again: the original
cmp -s "$work/stage.dat" "$work/original.dat" || { echo "Yes did not load the file again"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "Ctrl+O, paint, Ctrl+S with no dialog; the title followed; the rewrite was asked about and reloaded"
