#!/usr/bin/env bash
# The start-up stage saved through the real window: click "データ出力", type a path into the
# dialog, and find the 4492-byte file of an empty 512 x 448 stage.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

start_editor "$exe" "$work"
click_at 582 384          # "データ出力": group "データ入出力" at (537, 352), button at (8, 20), 75 x 25
answer_file_dialog "$work/start"
for _ in $(seq 1 30); do [ -f "$work/start.dat" ] && break; sleep 0.1; done
close_editor "$close_window"

[ -f "$work/start.dat" ] || { echo "no start.dat was written"; exit 1; }
size=$(stat -c %s "$work/start.dat")
[ "$size" -eq 4492 ] || { echo "start.dat has $size bytes, not 4492"; exit 1; }
expected_head=$(printf 'a00f000000020000c0010000')
head=$(head -c 12 "$work/start.dat" | od -An -tx1 | tr -d ' \n')
[ "$head" = "$expected_head" ] || { echo "header $head"; exit 1; }
[ "$EDITOR_STATUS" -eq 0 ] || { echo "the editor ended with status $EDITOR_STATUS"; exit 1; }
echo "start.dat: 4492 bytes, header $head"
