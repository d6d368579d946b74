#!/usr/bin/env bash
# Work survives a kill: an editor paints a cell with a chip of the sample sheet and is killed
# (SIGKILL) 12 s later; the next start, with a stage file to open, offers the work, Yes restores
# it, the file's load asks first and Cancel keeps the work, which saves to the same bytes as the
# same work saved by an editor that was never killed.
set -euo pipefail
. "$(dirname "$0")/xsession.sh"
e2e_preamble "$0" "$@"

paint() {
  click_at $((533 + 2 + 1 * 16 + 8)) $((8 + 2 + 1 + 16 + 8))         # chip 17 in the palette
  click_at $((4 + 2 + 1 + 3 * 16 + 8)) $((4 + 2 + 1 + 2 * 16 + 8))   # into cell (3, 2)
}
save_as() {
  keys ctrl+s                                                        # no current file: asks a name
  answer_file_dialog "$work/$1"
  for _ in $(seq 1 30); do [ -f "$work/$1.dat" ] && break; sleep 0.1; done
  [ -f "$work/$1.dat" ] || { echo "no $1.dat was written"; exit 1; }
}

start_editor "$exe" "$work" --sheet "$samples/SampleChips.bmp"
paint
sleep 12
kill -9 "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
ls "$work"/state/ruzev4/recovery/*/stage.snapshot >/dev/null || { echo "no snapshot was left"; exit 1; }

# Started again with a stage file, as a file manager opens one: the file waits behind the offer,
# and its load asks before it replaces the restored work.
cp "$samples/SampleStage.dat" "$work/other.dat"
start_editor "$exe" "$work" "$work/other.dat"
answer_question Return                  # "前回、保存されずに終了した作業があります。復元しますか？" Yes
answer_question Escape                  # "ステージは変更されています。保存しますか？" Cancel
[ "$(title)" = "ruzev４*" ] || { echo "the restored work shows as '$(title)'"; exit 1; }
save_as restored
close_editor "$close_window"
# No session's folder stays; the counter that orders the snapshots does.
[ -z "$(find "$work/state/ruzev4/recovery" -mindepth 1 -type d)" ] ||
  { echo "recovery files stayed: $(ls -R "$work/state")"; exit 1; }

start_editor "$exe" "$work" --sheet "$samples/SampleChips.bmp"
paint
save_as reference
close_editor "$close_window"
cmp "$work/restored.dat" "$work/reference.dat" || { echo "the restored work saved other bytes"; exit 1; }
echo "killed after 12 s; offered, restored and saved to the same $(stat -c %s "$work/restored.dat") bytes"
