#!/bin/bash
# The checker's message boxes on a display, shown by didovuvider-ask: Return takes the
# default answer Yes and writes the log, Escape answers No and writes nothing, and the
# misuse error box carries the executable's path as its caption.
# Usage: helper_box.sh PATH-OF-HEAPCHECK_LEAKER PATH-OF-HEAPCHECK_MISUSE
set -u
leaker=$(realpath "$1")
misuse=$(realpath "$2")

xvfb-run -a bash -c '
  leaker=$1 misuse=$2
  log="$leaker.didovuvider.log"
  fail() { echo "FAIL: $*"; exit 1; }

  # Starts a program, answers its box titled $2 with key $3, prints the exit status.
  answer() {
    "$1" dump </dev/null >/dev/null 2>&1 & local pid=$!
    local win
    win=$(timeout 20 xdotool search --sync --onlyvisible --name "$2" | head -1)
    [ -n "$win" ] || { kill -9 $pid; echo "no box titled $2"; return; }
    xdotool windowfocus --sync "$win" key "$3"
    timeout 20 tail --pid=$pid -f /dev/null
    wait $pid; echo $?
  }

  rm -f "$log"
  [ "$(answer "$leaker" "^DidoVuvider$" Escape)" = 0 ] || fail "No: the program did not end with 0"
  [ ! -e "$log" ] || fail "No wrote $log"

  [ "$(answer "$leaker" "^DidoVuvider$" Return)" = 0 ] || fail "Yes: the program did not end with 0"
  grep -q "未解放領域5" "$log" || fail "Yes did not write the report"
  rm -f "$log"

  [ "$(answer "$misuse" "^$misuse$" Return)" = 1 ] || fail "misuse: no error box, or exit status not 1"
  echo "boxes answered"' _ "$leaker" "$misuse"
