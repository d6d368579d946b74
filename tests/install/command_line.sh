#!/usr/bin/env bash
# Both programs as processes: --help and --version print and end with 0, a usage error ends with
# 2, and none of these needs a display or opens a window (run without one, with the X platform
# forced, where creating the application object would fail).
set -euo pipefail
editor=$(realpath "$1")
tool=$(realpath "$2")
version=$3
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# run EXPECTED_STATUS PROGRAM ARGS...: runs without a display; fails the test on another status.
run() {
  local expected=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "'${*##*/}' ended with $status, not $expected"; cat "$out" "$err"; exit 1
  fi
}

run 0 "$editor" --version
[ "$(cat "$out")" = "ruzev4 $version" ] || { echo "ruzev4 --version printed '$(cat "$out")'"; exit 1; }
run 0 "$tool" --version
[ "$(cat "$out")" = "ruzev4-tool $version" ] || { echo "ruzev4-tool --version printed '$(cat "$out")'"; exit 1; }

run 0 "$editor" --help
grep -q "^Usage: .*ruzev4 \[options\] \[STAGE.dat\]$" "$out" || { echo "no usage line in:"; cat "$out"; exit 1; }
grep -q -- "--sheet <SHEET.bmp>" "$out" || { echo "--sheet missing from the help"; exit 1; }
[ ! -s "$err" ] || { echo "--help wrote to standard error:"; cat "$err"; exit 1; }

for arguments in "--bogus" "-x stage.dat" "a.dat b.dat" "a.dat --sheet"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run 2 "$editor" $arguments
  grep -q "^ruzev4: " "$err" || { echo "'$arguments': no usage error on standard error"; cat "$err"; exit 1; }
  [ ! -s "$out" ] || { echo "'$arguments' wrote to standard output"; exit 1; }
done
echo "--help, --version and usage errors: as expected, without a display"
