#!/bin/bash
# Starts the editor in a virtual X server, closes its window as a user would, and expects
# a clean end: exit status 0 within a few seconds and no heap report file.
# Usage: ruzev4_clean_exit.sh PATH-OF-RUZEV4 PATH-OF-HEAPCHECK_CLOSE_WINDOW
set -u
exe=$(realpath "$1")
close_window=$(realpath "$2")
log="$exe.didovuvider.log"
rm -f "$log"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  exe=$1 close_window=$2
  cd "$(dirname "$exe")"
  "$exe" </dev/null & pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^ruzev" | head -1)
  if [ -z "$win" ]; then echo "FAIL: no ruzev window appeared"; kill -9 $pid; exit 3; fi
  "$close_window" "$win"
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    echo "FAIL: still running 10 s after its window was closed (a heap report box may be waiting)"
    kill -9 $pid; exit 4
  fi
  wait $pid' _ "$exe" "$close_window"
status=$?

if [ $status -ne 0 ]; then echo "FAIL: exit status $status"; exit 1; fi
if [ -e "$log" ]; then echo "FAIL: $log was written"; exit 1; fi
echo "ruzev4 ended cleanly"
