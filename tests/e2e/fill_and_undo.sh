#!/usr/bin/env bash
# The bucket in the real window, seen in the saved file: choose chip 17 in the palette, F, one
# click in the empty start-up stage, "データ出力" finds every background cell holding chip 17;
# Ctrl+Z, "データ出力" finds every cell empty again.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# The background block of a saved 512 x 448 stage (12 header bytes, then 32 x 28 cells of 2
# bytes), as the distinct 2-byte values it holds, one a line.
background_values() { od -An -v -tx2 -j 12 -N $((2 * 32 * 28)) "$1" | tr -s ' ' '\n' | sed '/^$/d' | sort -u; }

start_editor "$exe" "$work"
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17 in the palette (scroll box at 533, 8)
keys f
click_at $((4 + 2 + 1 + 5 * 16 + 8)) $((4 + 2 + 1 + 5 * 16 + 8))   # cell (5, 5) of the view
save_as filled
[ "$(background_values "$work/filled.dat")" = 0011 ] || {
  echo "after the fill the background holds: $(background_values "$work/filled.dat" | tr '\n' ' ')"; exit 1; }
keys ctrl+z
save_as undone
[ "$(background_values "$work/undone.dat")" = ffff ] || {
  echo "after Ctrl+Z the background holds: $(background_values "$work/undone.dat" | tr '\n' ' ')"; exit 1; }

close_editor "$close_window"            # saved: no question
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "F and one click filled all 896 background cells with chip 17; Ctrl+Z emptied them again"
