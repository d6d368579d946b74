# Helpers for the end-to-end tests: the real ruzev4 in a real X server (Xvfb), driven with
# xdotool as a user would. Source this file, call e2e_preamble, then start_editor.

# in_x_server "$0" "$@": runs the calling script again inside a virtual X server of its own,
# unless it already has a display, and ends with its status; its screen is E2E_SCREEN (WxHxDEPTH),
# 1280x1024x24 unless set. The server itself takes the first display number nobody holds: other
# servers on the machine may leave no lock file in this /tmp, which is all that xvfb-run -a looks
# at, and a script then talks to a stranger's server.
in_x_server() {
  [ -z "${DISPLAY:-}" ] || return 0
  local status=0
  X_NUMBER_FILE=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$X_NUMBER_FILE" 2>/dev/null &
  X_SERVER_PID=$!
  trap 'kill "$X_SERVER_PID" 2>/dev/null; rm -f "$X_NUMBER_FILE"' EXIT
  for _ in $(seq 1 100); do
    [ -s "$X_NUMBER_FILE" ] && break
    sleep 0.1
  done
  [ -s "$X_NUMBER_FILE" ] || { echo "the X server did not start"; exit 1; }
  DISPLAY=":$(cat "$X_NUMBER_FILE")" "$@" || status=$?
  exit "$status"
}

# make_work_dir: a fresh folder in WORK, removed when the script ends. The editors started after
# it keep their settings and recovery files in it, not in the user's home.
make_work_dir() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
}

# e2e_preamble [--own-x-server] "$0" "$@": the start of every script, with the arguments CTest
# gives it (the editor, the tool that closes a window). Sets exe to the editor's full path,
# close_window, samples to the editor's folder, where the sample files lie, and sheet to the
# sample chip sheet there; runs the script again inside a virtual X server (in_x_server) unless
# the script starts one of its own (--own-x-server); then makes the work folder (make_work_dir),
# also named work.
e2e_preamble() {
  local own_x_server=false
  if [ "$1" = --own-x-server ]; then
    own_x_server=true
    shift
  fi
  exe=$(realpath "$2")
  close_window=$3
  samples=$(dirname "$exe")
  sheet="$samples/SampleChips.bmp"
  $own_x_server || in_x_server "$@"
  # The editor's texts as the scripts know them: the C locale's, which are Japanese whatever the
  # desktop's language (a script about the language sets its own).
  export LC_ALL=C.UTF-8
  make_work_dir
  work=$WORK
}

# window_named PATTERN TRIES PAUSE: prints the first visible window whose name matches PATTERN,
# looking TRIES times PAUSE seconds apart; nothing when none showed.
window_named() {
  local found=""
  for _ in $(seq 1 "$2"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep "$3"
  done
  echo "$found"
}

# start_editor EXE WORKDIR [ARG...]: starts the editor in WORKDIR with the arguments and sets WID
# to its window and CLIENT_TOP to the height of the menu bar above its client area.
start_editor() {
  local exe workdir=$2
  exe=$(realpath "$1")
  shift 2
  (cd "$workdir" && exec "$exe" "$@") &
  EDITOR_PID=$!
  WID=$(window_named 'ruzev４' 100 0.1)
  [ -n "$WID" ] || { echo "the editor's window did not appear"; return 1; }
  sleep 0.5
  local height
  height=$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^HEIGHT=//p')
  CLIENT_TOP=$((height - 672))
}

# title: the editor window's title now.
title() { xdotool getwindowname "$WID"; }

# click_at X Y [BUTTON]: clicks at a point of the window's client area (below the menu bar).
click_at() {
  xdotool mousemove --window "$WID" "$1" $(($2 + CLIENT_TOP)) sleep 0.1 click "${3:-1}"
  sleep 0.3
}

# keys KEY: presses KEY (xdotool's names: ctrl+s) in the editor's window.
keys() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  xdotool key "$1"
  sleep 0.3
}

# progress_box TITLE: sets BOX to the long command's progress box titled TITLE once it shows,
# within 2 s; empty when none showed.
progress_box() { BOX=$(window_named "^$1\$" 40 0.05); }

# other_window TRIES: prints the editor's window besides its main one (a dialog, a box) once one
# shows, looking every 0.1 s; nothing when none showed.
other_window() {
  local window=""
  for _ in $(seq 1 "$1"); do
    window=$(xdotool search --onlyvisible --class ruzev4 2>/dev/null | grep -v "^$WID$" | tail -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}

# type_into_file_dialog PATH: waits for the file dialog and types PATH into it, not yet accepted.
type_into_file_dialog() {
  local dialog
  dialog=$(other_window 150)
  [ -n "$dialog" ] || { echo "no file dialog opened"; return 1; }
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 5 "$1"
}

# answer_file_dialog PATH: types PATH into the file dialog that is open and accepts it.
answer_file_dialog() {
  type_into_file_dialog "$1"
  xdotool key Return
  sleep 0.5
}

# save_as NAME: "データ出力" into WORK/NAME.dat, and waits for the file; ends the script when none
# is written.
save_as() {
  click_at 582 384                      # "データ出力": group at (537, 352), button at (8, 20)
  answer_file_dialog "$WORK/$1"
  for _ in $(seq 1 30); do [ -f "$WORK/$1.dat" ] && break; sleep 0.1; done
  [ -f "$WORK/$1.dat" ] || { echo "no $1.dat was written"; exit 1; }
}

# answer_question KEY: waits for the editor's message box (caption "ruzev4"), focuses it and
# presses KEY on it ("n" for No, "Escape" for Cancel).
answer_question() {
  local box=""
  for _ in $(seq 1 100); do
    box=$(xdotool search --onlyvisible --name '^ruzev4$' 2>/dev/null | tail -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "no message box opened"; return 1; }
  sleep 0.5
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key "$1"
  sleep 0.5
}

# close_editor CLOSE_WINDOW_TOOL [KEY]: closes the window as its close button does and waits for
# the program to end; with KEY, answers the question about unsaved work with it first. Sets
# EDITOR_STATUS to its exit status.
close_editor() {
  "$1" "$WID"
  [ -z "${2:-}" ] || answer_question "$2"
  wait_for_end
}

# wait_for_end: waits (5 s at most) for the editor to end and sets EDITOR_STATUS to its exit
# status; one still running then is killed, and its status is 124.
wait_for_end() {
  local status=0
  for _ in $(seq 1 50); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$EDITOR_PID" 2>/dev/null; then
    kill "$EDITOR_PID"; wait "$EDITOR_PID" 2>/dev/null || true
    EDITOR_STATUS=124
    return
  fi
  wait "$EDITOR_PID" || status=$?
  EDITOR_STATUS=$status
}
