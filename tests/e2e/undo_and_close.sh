#!/usr/bin/env bash
# Undo and redo in the real window, seen in the saved file: paint a cell, Ctrl+Z, "データ出力"
# finds it empty; Ctrl+Y, "データ出力" finds it painted. Then paint again and close: the question
# about unsaved work appears, Cancel keeps the window, No closes it.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# The background chip of cell (3, 2) in a saved 512 x 448 stage: 12 header bytes, then the
# background block row by row, 32 cells of 2 bytes a row.
cell_3_2() { od -An -tx1 -j $((12 + 2 * (2 * 32 + 3))) -N 2 "$1" | tr -d ' \n'; }

start_editor "$exe" "$work"
click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # chip 0 into cell (3, 2)
keys ctrl+z
save_as undone
[ "$(cell_3_2 "$work/undone.dat")" = ffff ] || { echo "after Ctrl+Z cell (3, 2) holds $(cell_3_2 "$work/undone.dat")"; exit 1; }
keys ctrl+y
save_as redone
[ "$(cell_3_2 "$work/redone.dat")" = 0000 ] || { echo "after Ctrl+Y cell (3, 2) holds $(cell_3_2 "$work/redone.dat")"; exit 1; }

click_at $((4 + 2 + 1 + 4 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # cell (4, 2): unsaved work
"$close_window" "$WID"
answer_question Escape                  # Cancel
sleep 0.5
kill -0 "$EDITOR_PID" 2>/dev/null || { echo "Cancel did not keep the editor running"; exit 1; }
xdotool search --onlyvisible --name 'ruzev４' >/dev/null || { echo "Cancel did not keep the window"; exit 1; }

close_editor "$close_window" n          # No: closes without saving
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
[ "$(cd "$work" && ls -- *.dat | tr '\n' ' ')" = "redone.dat undone.dat " ] || { echo "No saved: $(ls "$work")"; exit 1; }
echo "Ctrl+Z emptied cell (3, 2), Ctrl+Y painted it again; closing asked, Cancel kept the window"
