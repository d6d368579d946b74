#!/usr/bin/env bash
# Both programs as processes: --help and --version print and end with 0 (1 when standard output
# is full), a usage error ends with 2, and none of these needs a display or opens a window (run
# without one, with the X platform forced, where creating the application object would fail).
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

# The usage errors, one a line, arguments split at "|": an unknown option, extra arguments, a
# missing or empty value, an empty name, names whose bytes are not UTF-8 text (Qt would open
# another file under a name nobody gave).
while IFS='|' read -ra arguments; do
  run 2 "$editor" "${arguments[@]}"
  grep -q "^ruzev4: " "$err" || { echo "'${arguments[*]}': no usage error on standard error"; cat "$err"; exit 1; }
  [ ! -s "$out" ] || { echo "'${arguments[*]}' wrote to standard output"; exit 1; }
done < <(printf '%s\n' "--bogus" "-x|stage.dat" "a.dat|b.dat" "a.dat|--sheet" "a.dat|--sheet=" "--sheet||a.dat" \
  "|--sheet=s.bmp" $'\xff\xfe.dat' $'--sheet|\xc3.bmp')

# --help and --version that cannot reach standard output fail, as the tool's do.
for option in --help --version; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$editor" "$option" >/dev/full 2>"$err" ||
    status=$?
  [ "$status" -eq 1 ] || { echo "ruzev4 $option >/dev/full ended with $status, not 1"; cat "$err"; exit 1; }
  grep -q "^ruzev4: Cannot write to standard output" "$err" || { echo "$option >/dev/full:"; cat "$err"; exit 1; }
done
echo "--help, --version and usage errors: as expected, without a display"
