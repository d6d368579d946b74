#!/usr/bin/env bash
# Zoom and the mini map in the real window, on a stage of 4 x 4 screens whose every screen holds
# a chip of its own colour: Ctrl + wheel down twice over the view's middle shows all 16 screens,
# each in its place; Ctrl+0 and a click on the mini map's third screen put that screen at the
# view's top-left; at zoom 1/2 a click paints the cell under it, as the view and the saved file
# show.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# Colour of screen k (0 to 15): palette entry 16 + k of the sheet, chip k filled with it.
colour() { echo "srgb($((40 + $1 * 12)),$((255 - $1 * 13)),$(($1 * 71 % 256)))"; }

# The sheet: 256 x 16 pixels, 8 bits with a palette, chip k all index 16 + k.
perl -e '
  my $pixels = join "", map { my $y = $_; join "", map { chr(16 + int($_ / 16)) } 0 .. 255 } 0 .. 15;
  my $palette = join "", map { $_ >= 16 && $_ < 32
      ? pack("C4", (($_ - 16) * 71) % 256, 255 - ($_ - 16) * 13, 40 + ($_ - 16) * 12, 0)
      : pack("C4", 1, 2, 3, 0) } 0 .. 255;
  my $offset = 14 + 40 + 1024;
  print "BM", pack("Vvv V", $offset + length $pixels, 0, 0, $offset),
    pack("V l l v v V V l l V V", 40, 256, 16, 1, 8, 0, length $pixels, 2835, 2835, 256, 0), $palette, $pixels;
' >"$work/sheet.bmp"
# The stage: 1024 x 896 pixels, 64 x 56 cells; the background of screen (column j, row i) holds
# chip 4i + j, the foreground and hit layers are empty.
perl -e '
  my $cells = "";
  for my $y (0 .. 55) { for my $x (0 .. 63) { $cells .= pack("v", int($y / 14) * 4 + int($x / 16)) } }
  print pack("l l l", 4000, 1024, 896), $cells, pack("v", 0xFFFF) x 3584, chr(15) x 3584;
' >"$work/stage.dat"

start_editor "$exe" "$work" "$work/stage.dat" --sheet "$work/sheet.bmp"
view_x=6 view_y=$((6 + CLIENT_TOP))     # the view's top-left in the window: (4, 4) + 1 + 1
shot() { import -window "$WID" "$work/shot.png"; }
pixel() { convert "$work/shot.png" -format "%[pixel:p{$((view_x + $1)),$((view_y + $2))}]" info:; }

xdotool mousemove --window "$WID" $((view_x + 256)) $((view_y + 224)) sleep 0.2
xdotool keydown ctrl click 5 sleep 0.3 click 5 sleep 0.3 keyup ctrl
sleep 0.5
shot
# The stage pixel under the pointer stays: (256, 224) at 1/2, then at 1/4; the stage, 256 x 224
# view pixels, begins at view (192, 168).
for i in 0 1 2 3; do
  for j in 0 1 2 3; do
    k=$((4 * i + j))
    got=$(pixel $((192 + 64 * j + 32)) $((168 + 56 * i + 28)))
    [ "$got" = "$(colour $k)" ] || { echo "at zoom 1/4 screen ($j, $i) shows $got, not $(colour $k)"; exit 1; }
  done
done
# Beyond the stage a dark grey of the view's own, not the sheet's entry 15 (3, 2, 1), and a
# lighter line along the stage's edge.
outside=$(pixel 20 20)
[ "$outside" = "srgb(48,48,48)" ] || { echo "left of the stage the view shows $outside"; exit 1; }
edge=$(pixel 191 200)
[ "$edge" = "srgb(160,160,160)" ] || { echo "along the stage's left edge the view shows $edge"; exit 1; }

# Back at zoom 1 on the first screen; the mini map's first row is then ■■□□. The advance of one
# character is where the second ■ begins less where the first begins.
keys ctrl+0
shot
band_y=$((CLIENT_TOP + 492 + 6))
dark=$(convert "$work/shot.png" -crop 300x1+4+$band_y +repage txt:- |
  awk -F'[(,)]' 'NR > 1 && $3 + $4 + $5 < 200 { print $1 + 0 }' | sort -n | uniq)
read -r first second glyph <<<"$(echo "$dark" | awk 'NR == 1 { a = $1 } prev != "" && $1 > prev + 1 && !b { b = $1; w = prev - a + 1 } { prev = $1 } END { print a, b, w }')"
[ -n "$second" ] || { echo "no two filled squares on the mini map's first row: $(echo $dark)"; exit 1; }
advance=$((second - first))
xdotool mousemove --window "$WID" $((4 + first + 2 * advance + glyph / 2)) $band_y sleep 0.1 click 1
sleep 0.5
shot
for probe in "10 10 2" "300 10 3" "10 300 6" "300 300 7"; do
  set -- $probe
  got=$(pixel "$1" "$2")
  [ "$got" = "$(colour "$3")" ] || { echo "after the mini map click view ($1, $2) shows $got, not screen $3"; exit 1; }
done

# At 1/2 about the middle the view's corner is stage pixel (256, -224): view (100, 300) is stage
# pixel (456, 376), cell (28, 23) of screen (1, 1).
keys ctrl+minus
click_at $((6 + 100)) $((6 + 300))
sleep 0.3
shot
# The view drawn again shows the cell painted (chip 0), its neighbours as they were.
[ "$(pixel 100 300)" = "$(colour 0)" ] && [ "$(pixel 100 312)" = "$(colour 5)" ] || {
  echo "after the click at 1/2 the view shows $(pixel 100 300) and $(pixel 100 312) there"; exit 1; }
save_as painted
cell() { od -An -tx2 -j $((12 + 2 * ($2 * 64 + $1))) -N 2 "$work/painted.dat" | tr -d ' '; }
[ "$(cell 28 23)" = 0000 ] && [ "$(cell 27 23)" = 0005 ] && [ "$(cell 28 24)" = 0005 ] || {
  echo "after the click at 1/2 cells (28, 23), (27, 23), (28, 24) hold $(cell 28 23) $(cell 27 23) $(cell 28 24)"; exit 1; }

close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "Ctrl + wheel down twice showed all 16 screens in place; the mini map's third screen went to the view's top-left; a click at 1/2 painted cell (28, 23)"
