#!/usr/bin/env bash
# The keyboard's clipboard in the real window, seen in the saved file: chips 17 and 18 painted
# at cells (2, 2) and (3, 2); the selection tool selects them, Ctrl+C; the pointer goes to cell
# (10, 8), Ctrl+V shows the block there, the pointer moves on to cell (12, 9) and a click puts
# it down; then the block is dragged from (12, 9) to (20, 5). "データ出力" then writes exactly the
# stage with the block at (2, 2) and at (20, 5), and nothing at (12, 9).
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# A cell's middle in the window's client area (the view's image at 4 + 2 + 1 in the scroll box).
cell_x() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
cell_y() { echo $((4 + 2 + 1 + $1 * 16 + 8)); }
point_at() { xdotool mousemove --window "$WID" "$(cell_x "$1")" $(($(cell_y "$2") + CLIENT_TOP)); sleep 0.3; }
drag_cells() {
  point_at "$1" "$2"
  xdotool mousedown 1; sleep 0.2
  point_at "$3" "$4"
  xdotool mouseup 1; sleep 0.3
}

# The file a 512 x 448 stage with chips 17 and 18 at each of the given cells of the background
# makes: the identifier 4000, the size, the background row by row, an empty foreground and hit layer.
expected_file() {
  local out=$1; shift
  local -A chips=()
  while [ $# -gt 0 ]; do chips[$1,$2]=1100; chips[$(($1 + 1)),$2]=1200; shift 2; done
  {
    printf '\xa0\x0f\x00\x00\x00\x02\x00\x00\xc0\x01\x00\x00'
    for r in $(seq 0 27); do
      for c in $(seq 0 31); do
        case "${chips[$c,$r]:-}" in
          1100) printf '\x11\x00' ;;
          1200) printf '\x12\x00' ;;
          *) printf '\xff\xff' ;;
        esac
      done
    done
    head -c $((2 * 32 * 28)) /dev/zero | tr '\0' '\377'
    head -c $((32 * 28)) /dev/zero | tr '\0' '\017'
  } > "$out"
}

start_editor "$exe" "$work"
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17 in the palette
click_at "$(cell_x 2)" "$(cell_y 2)"
click_at $((533 + 2 + 2 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 18
click_at "$(cell_x 3)" "$(cell_y 2)"

keys s
drag_cells 2 2 3 2
keys ctrl+c
point_at 10 8
keys ctrl+v
point_at 12 9                            # the preview follows the pointer
xdotool click 1; sleep 0.3               # and goes down where it is
drag_cells 12 9 13 9                     # the pasted block selected
drag_cells 12 9 20 5                     # and dragged on
save_as pasted
expected_file "$work/expected.dat" 2 2 20 5
cmp "$work/pasted.dat" "$work/expected.dat" || {
  echo "the saved stage is not the expected one"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "Ctrl+C, Ctrl+V with its preview, a click and a drag left the block where the file says"
