#!/usr/bin/env bash
# A long "見取り図出力" in the real window: on a stage of 128 x 128 screens with a cell painted,
# the progress box comes within 2 s, named after the command; while it runs the view still shows
# the stage; Escape on the box cancels, and the picture it was to replace keeps its old bytes,
# with no other file left beside it. The window then takes input again: closing it asks about the
# unsaved work.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"
[ -f "$sheet" ] || { echo "no sample sheet beside $exe"; exit 1; }
printf 'the old picture' > "$work/layout.bmp"
mkdir "$work/shots"

# type_into X Y TEXT: replaces the text of the edit box at (X, Y) of the client area.
type_into() {
  click_at "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 5 "$3"
}
# view_shot FILE: the top-left 200 x 200 pixels of the view, where no box covers it.
view_shot() { import -window "$WID" -crop "200x200+10+$((10 + CLIENT_TOP))" +repage "$1"; }

start_editor "$exe" "$work"
click_at 741 288                        # "マップチップ読み込み" at (673, 276), 137 x 25
answer_file_dialog "$sheet"
type_into 735 599 128                   # "横画面": group at (701, 560), box at (12, 29), 45 x 20
type_into 801 599 128                   # "縦画面": box at (76, 29), 49 x 20
click_at 768 644                        # "サイズ変更" at (16, 72), 101 x 25
click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))   # chip 17 in the palette (scroll box at 533, 8)
click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # painted on cell (3, 2) of the view
sleep 2
view_shot "$work/shots/before.png"

click_at 582 416                        # "見取り図出力": group at (537, 352), button at (8, 52)
# The clock starts as the dialog is accepted, as the export does.
type_into_file_dialog "$work/layout.bmp"
started=$(date +%s.%N)
xdotool key Return
progress_box 見取り図出力
box=$BOX
seen=$(date +%s.%N)
[ -n "$box" ] || { echo "no progress box within 2 s of the export's start"; exit 1; }
view_shot "$work/shots/during.png"
[ -z "${KEEP_SHOT:-}" ] || import -window root "$KEEP_SHOT"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^見取り図出力$' > /dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^見取り図出力$' > /dev/null 2>&1 && { echo "the box stayed after Escape"; exit 1; }

[ "$(cat "$work/layout.bmp")" = "the old picture" ] || { echo "the cancelled export changed layout.bmp"; exit 1; }
left=$(find "$work" -maxdepth 1 -type f ! -name layout.bmp)
[ -z "$left" ] || { echo "the cancelled export left: $left"; exit 1; }
difference=$(compare -metric AE "$work/shots/before.png" "$work/shots/during.png" null: 2>&1 || true)
[ "$difference" = 0 ] || { echo "while the export ran the view differed in $difference pixels"; exit 1; }

close_editor "$close_window" n          # the resize was not saved: "No"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
printf 'the box came %.1f s after the start; Escape kept the old picture and left no file\n' \
  "$(awk "BEGIN { print $seen - $started }")"
