#!/usr/bin/env bash
# The interface's language in the real program, chosen by the desktop's locale. Under
# LANG=en_US.UTF-8 the about box of ヘルプ, reached by the English menu's keys (Alt+H, A), is
# titled "About ruzev４" and Qt's file dialog "Open"; under LANG=ja_JP.UTF-8 the about box is
# "ruzev４ のバージョン情報" and Qt's own dialog is Japanese too ("開く", from Qt's catalogue), and
# the close question comes and is answered with its keys. X gives no way to read a menu's or a
# button's text: the widget tests (LanguageTest) check those in both languages.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

# start_in_locale NAME: starts the editor under the desktop locale NAME (only the editor: xdotool
# keeps the scripts' locale) and sets WID, EDITOR_PID and CLIENT_TOP as start_editor does. The
# characters stay those of C.UTF-8, as on a machine without the locale generated; xdotool then
# matches no pattern beyond ASCII against the editor's window names, so windows are found by
# ASCII patterns and their class, and their names compared whole.
start_in_locale() {
  local starter="$work/ruzev4-$1" height
  printf '#!/bin/sh\nunset LC_ALL LC_MESSAGES LANGUAGE\nLANG=%s LC_CTYPE=C.UTF-8 exec "%s" "$@"\n' "$1" "$exe" >"$starter"
  chmod +x "$starter"
  (cd "$work" && exec "$starter") &
  EDITOR_PID=$!
  WID=$(window_named '^ruzev' 100 0.1)
  [ -n "$WID" ] || { echo "the editor's window did not appear under $1"; exit 1; }
  sleep 0.5
  height=$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^HEIGHT=//p')
  CLIENT_TOP=$((height - 672))
}

# expect_window TITLE WHAT: a window of the editor besides its main window shows within 5 s and
# is titled exactly TITLE; it is closed with Escape. Ends the script otherwise.
expect_window() {
  local box name
  box=$(other_window 50)
  [ -n "$box" ] || { echo "no window showed ($2)"; exit 1; }
  sleep 0.3
  name=$(xdotool getwindowname "$box")
  [ "$name" = "$1" ] || { echo "the window is \"$name\", not \"$1\" ($2)"; exit 1; }
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Escape
  sleep 0.5
}

start_in_locale en_US.UTF-8
keys alt+h
xdotool key a
expect_window 'About ruzev４' "the about box in English"
keys ctrl+o
expect_window 'Open' "Qt's file dialog in English"
close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the English editor ended with status $EDITOR_STATUS"; exit 1; }

start_in_locale ja_JP.UTF-8
keys alt+h
xdotool key a
expect_window 'ruzev４ のバージョン情報' "the about box in Japanese"
keys ctrl+o
expect_window '開く' "Qt's file dialog in Japanese"
click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # unsaved work
"$close_window" "$WID"
answer_question Escape                  # キャンセル: the window stays
sleep 0.5
kill -0 "$EDITOR_PID" 2>/dev/null || { echo "キャンセル did not keep the editor running"; exit 1; }
close_editor "$close_window" n          # いいえ(N): closes without saving
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the Japanese editor ended with status $EDITOR_STATUS"; exit 1; }
echo "en_US: the about box and Qt's file dialog in English; ja_JP: both in Japanese, the close question answered"
