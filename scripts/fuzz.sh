#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for a while.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 60); TARGET is stage_file, import_v3, chip_sheet, snapshot, clip_block or
# rules_file (default: all, one after another). The build lives in build-fuzz (BUILD_DIR overrides it); the corpus each
# target grows is kept in BUILD_DIR/corpus between runs; an input that breaks a rule or crashes
# is written to BUILD_DIR/crashes and the script fails. Every run ends with a line of totals:
#   fuzz <target>: <executions> executions in <seconds> s, <n> per second
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(stage_file import_v3 chip_sheet snapshot clip_block rules_file)
build=${BUILD_DIR:-build-fuzz}
# The outside BMP suite lives beside the repository; the sample assets are committed in assets/.
bmpsuite=../shared/testdata/bmpsuite
assets=${ASSETS_DIR:-assets}

./scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUZEV4_FUZZ=ON > /dev/null
ninja -C "$build" -j"${JOBS:-2}" fuzz_stage_file fuzz_import_v3 fuzz_chip_sheet fuzz_snapshot fuzz_clip_block \
  fuzz_rules_file make_fuzz_seeds

# Seeds: our own examples, the sample assets and the suite's pictures. Rebuilt every time.
seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/make_fuzz_seeds" "$seeds"
cp "$assets/SampleStage.dat" "$seeds/stage_file/"
cp "$assets/SampleChips.bmp" "$assets/HitChip.bmp" "$seeds/chip_sheet/"
if [ -d "$bmpsuite" ]; then
  cp "$bmpsuite"/g/pal*.bmp "$bmpsuite"/q/pal*.bmp "$bmpsuite"/b/*rle*.bmp "$bmpsuite"/g/rgb24.bmp "$seeds/chip_sheet/"
fi

failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus" "$crashes"
  echo "fuzz $target: $seconds s"
  if UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$crashes/$target-" "$corpus" "$seeds/$target" > "$log" 2>&1; then
    :
  else
    failed=1
    echo "fuzz $target FAILED; the input and the report:"
    grep -E "^(==[0-9]+==|rule broken|SUMMARY|artifact_prefix|Test unit written)" "$log" | head -20 || true
    tail -40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "fuzz $target: ${runs:-?} executions in $seconds s, ${rate:-?} per second"
done
exit $failed
