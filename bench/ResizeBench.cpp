// Inserting a column of screens on a large stage against copying its three layers once: the
// insertion builds the new layers straight from the old ones, so it should cost about one copy.
#include "FilledStage.h"
#include "stage/Stage.h"
#include "stage/StageEdit.h"

#include <benchmark/benchmark.h>

namespace {

void BM_InsertScreenColumnLeft(benchmark::State& state)
{
    FillLargeStageForBench();
    for (auto _ : state) {
        InsertScreenColumnLeft();
        benchmark::DoNotOptimize(MapBack[0]);
        state.PauseTiming();
        RemoveScreenColumnLeft(); // back to 64 x 64 screens for the next round
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertScreenColumnLeft)->Unit(benchmark::kMicrosecond);

// Baseline: one copy of the same three layers, made and released.
void BM_CopyThreeLayers(benchmark::State& state)
{
    FillLargeStageForBench();
    for (auto _ : state) {
        TChipLayer back = MapBack;
        TChipLayer fore = MapFore;
        THitLayer hit = MapHit;
        benchmark::DoNotOptimize(back[0]);
        benchmark::DoNotOptimize(fore[0]);
        benchmark::DoNotOptimize(hit[0]);
    }
}
BENCHMARK(BM_CopyThreeLayers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
