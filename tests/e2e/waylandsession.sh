# Helpers for the end-to-end tests under Wayland: a weston compositor nested in the tests' X
# server, its output one X window, the editor a Wayland client of it. The pointer and the keys
# go to weston's X window with xdotool, and weston hands them to the focused client as its seat's.
# There is no X window of the editor: what the scripts learn of its windows they read from the
# protocol log the client writes (WAYLAND_DEBUG) and from pictures of weston's output.
# Source after xsession.sh, call e2e_preamble (with E2E_SCREEN big enough for the output at its
# scale), then start_weston, then start_wayland_editor.

# The output, in the compositor's logical pixels: the size of the editor's window at its start,
# the client area of 845 x 672 under a menu bar of 18. The kiosk shell makes every top-level
# window as big as the output, at its top-left corner, so the window keeps its layout.
WESTON_WIDTH=845
WESTON_HEIGHT=690

# The editors started, ended by stop_wayland_session.
WAYLAND_EDITORS=()

# stop_wayland_session: ends the editors still running and weston, then removes the work folder.
stop_wayland_session() {
  local pid
  for pid in "${WAYLAND_EDITORS[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  if [ -n "${WESTON_PID:-}" ]; then
    kill "$WESTON_PID" 2>/dev/null || true
    wait "$WESTON_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}

# start_weston SCALE: starts weston in the X server with an output of WESTON_WIDTH x
# WESTON_HEIGHT at SCALE (its X window is SCALE times that), its socket in a runtime folder of
# its own, and waits for both; sets SCALE and WESTON_WINDOW, and exports what a Wayland client
# needs to find it. Weston and the editors end with the script.
start_weston() {
  SCALE=$1
  command -v weston >/dev/null || { echo "weston is not installed (scripts/install-deps.sh installs it)"; exit 1; }
  trap stop_wayland_session EXIT
  XDG_RUNTIME_DIR=$(mktemp -d "$WORK/runtime.XXXXXX")
  chmod 0700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR WAYLAND_DISPLAY=ruzev4-e2e
  weston --no-config --idle-time=0 --backend=x11-backend.so --shell=kiosk-shell.so \
    --width="$WESTON_WIDTH" --height="$WESTON_HEIGHT" --scale="$SCALE" \
    --socket="$WAYLAND_DISPLAY" >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  WESTON_WINDOW=""
  for _ in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] &&
      WESTON_WINDOW=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
    [ -n "$WESTON_WINDOW" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$WESTON_WINDOW" ] || { echo "weston did not start:"; cat "$WORK/weston.log"; exit 1; }
}

# output_shot FILE: a picture of weston's output, SCALE device pixels to a logical one.
output_shot() { import -window "$WESTON_WINDOW" "$1"; }

# start_wayland_editor WORKDIR [ARG...]: starts the editor (exe) in WORKDIR as a Wayland client,
# with no X display to fall back on, its protocol log in EDITOR_LOG; waits for its window to be
# drawn and sets CLIENT_TOP to the height of the menu bar above its client area.
start_wayland_editor() {
  local workdir=$1
  shift
  EDITOR_LOG=$(mktemp "$WORK/editor.XXXXXX")
  (cd "$workdir" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$exe" "$@") 2>"$EDITOR_LOG" &
  EDITOR_PID=$!
  WAYLAND_EDITORS+=("$EDITOR_PID")
  # The client area's top: the view's border at client (4, 4) is the first dark line in a column
  # through the view right of the menu bar's items.
  CLIENT_TOP=""
  local top
  for _ in $(seq 1 100); do
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("ruzev４")' "$EDITOR_LOG"; then
      output_shot "$WORK/start.png"
      top=$(convert "$WORK/start.png" -crop "1x$((100 * SCALE))+$((400 * SCALE))+0" +repage txt:- |
        awk -F'[:,()]' 'NR > 1 && $4 == $5 && $5 == $6 && $4 < 200 { print int($2 / '"$SCALE"') }' | head -n 1)
      [ -n "$top" ] && { CLIENT_TOP=$((top - 4)); break; }
    fi
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$CLIENT_TOP" ] || { echo "the editor's window was not drawn:"; tail -n 20 "$EDITOR_LOG"; exit 1; }
  sleep 0.3
}

# The helpers of xsession.sh, with weston's X window for the editor's and client points scaled.

# point_at X Y: the pointer to a point of the client area (logical pixels, below the menu bar).
point_at() {
  xdotool mousemove --window "$WESTON_WINDOW" $(($1 * SCALE)) $((($2 + CLIENT_TOP) * SCALE))
  sleep 0.2
}

# click_at X Y [BUTTON]: clicks at a point of the client area.
click_at() {
  point_at "$1" "$2"
  xdotool click "${3:-1}"
  sleep 0.3
}

# keys KEY: presses KEY (xdotool's names: ctrl+s); weston gives it to the focused window.
keys() {
  xdotool windowfocus --sync "$WESTON_WINDOW" 2>/dev/null || true
  xdotool key "$1"
  sleep 0.3
}

# toplevels_titled TITLE: how many top-level windows titled TITLE the editor has made so far.
toplevels_titled() { grep -c "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$EDITOR_LOG" || true; }

# wait_for_title TITLE: waits (10 s at most: a save flushes the file to the disk, which a busy
# machine may hold up for seconds) until the editor's last title given to any of its windows is
# TITLE; ends the script when it is not.
wait_for_title() {
  local last=""
  for _ in $(seq 1 100); do
    last=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("[^"]*")' "$EDITOR_LOG" | tail -n 1 | sed 's/.*set_title("\(.*\)")/\1/')
    [ "$last" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the last title is '$last', not '$1'"
  exit 1
}

# answer_question KEY: waits for a new message box (a top-level window titled "ruzev4") after
# BOXES_BEFORE of them, presses KEY on it and waits for the box to go (or the editor to end).
answer_question() {
  local box=""
  for _ in $(seq 1 100); do
    box=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("ruzev4")' "$EDITOR_LOG" | sed -n "$((BOXES_BEFORE + 1))p" |
      sed 's/\.set_title.*//')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "no message box opened"; exit 1; }
  sleep 0.5
  keys "$1"
  for _ in $(seq 1 50); do
    if grep -q "$box\.destroy()" "$EDITOR_LOG"; then
      # Weston's kiosk shell gives the keyboard to no window when a dialog goes; a click on an
      # empty place of the client area gives it back to the editor's, as a user would.
      sleep 0.3
      click_at 300 620
      return 0
    fi
    kill -0 "$EDITOR_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "the message box stayed after $1"
  exit 1
}

# quit_editor [KEY]: "終了" (Ctrl+Q), which closes the window as its close button does; with KEY,
# answers the question about unsaved work with it. Sets EDITOR_STATUS to the exit status, 124
# when the editor did not end.
quit_editor() {
  BOXES_BEFORE=$(toplevels_titled ruzev4)
  keys ctrl+q
  [ -z "${1:-}" ] || answer_question "$1"
  wait_for_end
}
