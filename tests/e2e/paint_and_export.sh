#!/usr/bin/env bash
# A user's first picture: load the sample chip sheet through its dialog, choose a chip in the
# palette, paint one cell of the view, export "見取り図出力", and read the BMP back with an
# outside reader (ImageMagick).
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
[ -f "$sheet" ] || { echo "no sample sheet beside $exe"; exit 1; }

start_editor "$exe" "$work"
click_at 741 288                        # "マップチップ読み込み" at (673, 276), 137 x 25
answer_file_dialog "$sheet"
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17, plain dirt, in the palette (scroll box at 533, 8)
click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # cell (3, 2) of the view
click_at 582 416                        # "見取り図出力": group at (537, 352), button at (8, 52)
answer_file_dialog "$work/layout"
for _ in $(seq 1 30); do [ -f "$work/layout.bmp" ] && break; sleep 0.1; done
close_editor "$close_window" n          # the painted stage was not saved: "No"

[ -f "$work/layout.bmp" ] || { echo "no layout.bmp was written"; exit 1; }
kind=$(identify -format '%w %h %z %[type]' "$work/layout.bmp")
[ "$kind" = "512 448 8 Palette" ] || { echo "layout.bmp is '$kind'"; exit 1; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
painted=$(pixel "$work/layout.bmp" $((3 * 16 + 8)) $((2 * 16 + 8)))
chip=$(pixel "$sheet" $((1 * 16 + 8)) $((16 + 8)))
backdrop=$(pixel "$work/layout.bmp" 500 400)
[ "$painted" = "$chip" ] && [ "$painted" != "$backdrop" ] || { echo "cell (3, 2) shows $painted, chip 17 is $chip"; exit 1; }
[ "$backdrop" = "srgb(148,196,236)" ] || { echo "the backdrop is $backdrop"; exit 1; }
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "layout.bmp: $kind, cell (3, 2) $painted, backdrop $backdrop"
