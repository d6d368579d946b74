#!/usr/bin/env bash
# One benchmark program of two builds (the tree before a change and after it), run in turns in
# one session so that both meet the same machine: prints each benchmark's median real time in
# both and their ratio (after / before), with the processor model.
#
#   bench/compare-builds.sh BEFORE_BUILD AFTER_BUILD PROGRAM [FILTER] [ROUNDS]
#   bench/compare-builds.sh ../before/build build bench/editor/bench_editor 'Drag|Paste' 5
set -euo pipefail
before=$1 after=$2 program=$3 filter=${4:-.} rounds=${5:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((round = 0; round < rounds; ++round)); do
  for side in before after; do
    build=${!side}
    "$build/$program" --benchmark_filter="$filter" --benchmark_format=json \
      --benchmark_out="$out/$side.$round.json" --benchmark_out_format=json >/dev/null 2>&1
  done
done
echo "processor: $(lscpu | sed -n 's/^Model name: *//p')"
python3 - "$out" "$rounds" <<'PY'
import json, statistics, sys
folder, rounds = sys.argv[1], int(sys.argv[2])
times = {}
for side in ("before", "after"):
    for r in range(rounds):
        for b in json.load(open(f"{folder}/{side}.{r}.json"))["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration":
                continue
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            times.setdefault(b["name"], {}).setdefault(side, []).append(b["real_time"] * scale)
print(f"{'benchmark':50} {'before':>12} {'after':>12} {'after/before':>13}")
for name, sides in times.items():
    if "before" not in sides or "after" not in sides:
        continue
    old, new = statistics.median(sides["before"]), statistics.median(sides["after"])
    print(f"{name:50} {old / 1e3:10.1f}us {new / 1e3:10.1f}us {new / old:13.3f}")
PY
