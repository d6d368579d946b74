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

# in_locale NAME: the desktop's locale for the editors started next.
in_locale() {
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=$1
}

# expect_window TITLE WHAT: a window titled exactly TITLE shows within 5 s; it is closed with
# Escape. Ends the script when none shows.
expect_window() {
  local box
  box=$(window_named "^$1\$" 50 0.1)
  [ -n "$box" ] || { echo "no window \"$1\" ($2); windows: $(xdotool search --onlyvisible --class ruzev4 getwindowname %@ 2>/dev/null | tr '\n' '|')"; exit 1; }
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Escape
  sleep 0.5
}

in_locale en_US.UTF-8
start_editor "$exe" "$work"
keys alt+h
xdotool key a
expect_window 'About ruzev４' "the about box in English"
keys ctrl+o
expect_window 'Open' "Qt's file dialog in English"
close_editor "$close_window"
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the English editor ended with status $EDITOR_STATUS"; exit 1; }

in_locale ja_JP.UTF-8
start_editor "$exe" "$work"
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
