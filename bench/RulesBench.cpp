// The auto-tiling rules on the largest stage of whole screens (256 x 146 screens: 4,096 x 2,044
// cells): 64 rules of 3 x 3 over 4 hit values, half of them on each chip layer, applied to every
// cell against one copy of the stage's three layers (goal: at most 30 times the copy). The hit
// layer holds the 4 values at random, cell by cell: no run of like cells helps the rules.
// Beside the time, from the same run:
//   - the whole-stage apply's peak memory beyond the stage, counted by this program's operator
//     new (goal: at most 2 bytes a cell);
//   - the rules over the small areas a pen move gives them (3 x 3 to 7 x 7 cells), in
//     microseconds, on the same stage being edited.
#include "FilledStage.h"
#include "CountedMemory.h"
#include "Ratios.h"
#include "SixtyFourRules.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"
#include "stage/TileRules.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

// The largest stage, filled, its hit layer holding the 4 values at random.
void LargestStageWithRandomHits()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    FillLargeStageForBench(LargestScreensAcross, LargestScreensDown);
    std::mt19937 random(4);
    for (int32_t c = 0; c < MapHit.Columns(); ++c)
        for (int32_t r = 0; r < MapHit.Rows(); ++r)
            MapHit[c][r] = HitValues[random() % 4];
}

// Baseline: one copy of the stage's three layers, made and released.
void BM_CopyStage(benchmark::State& state)
{
    LargestStageWithRandomHits();
    for (auto _ : state) {
        TStageLayers copy = TStageLayers::OfStage();
        benchmark::DoNotOptimize(copy.hit[0]);
    }
}
BENCHMARK(BM_CopyStage)->Unit(benchmark::kMillisecond);

double extraBytesPerCell = -1;

void BM_ApplyRulesToAll(benchmark::State& state)
{
    LargestStageWithRandomHits();
    const TTileRules rules = SixtyFourRules();
    const TStageLayers original = TStageLayers::OfStage();
    TStageLayers stage = original;
    for (auto _ : state) {
        state.PauseTiming();
        stage = original; // into the memory it holds
        const TPeakMemory peak;
        state.ResumeTiming();
        ApplyTileRulesToAll(rules, stage);
        state.PauseTiming();
        extraBytesPerCell = double(peak.BeyondStart()) / double(StageCells());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyRulesToAll)->Unit(benchmark::kMillisecond);

// The rules over an area of side x side cells in the middle of the stage being edited, as after
// a pen move; every cell of it written afresh each time.
void BM_ApplyRulesToArea(benchmark::State& state)
{
    LargestStageWithRandomHits();
    const TTileRules rules = SixtyFourRules();
    const int32_t side = int32_t(state.range(0));
    const int32_t left = MapBack.Columns() / 2, top = MapBack.Rows() / 2;
    const TRect area{left, top, left + side, top + side};
    for (auto _ : state) {
        for (int32_t c = left; c < area.Right; ++c)
            for (int32_t r = top; r < area.Bottom; ++r)
                MapBack[c][r] = MapFore[c][r] = ChipNone;
        benchmark::DoNotOptimize(ApplyTileRulesToStage(rules, area));
    }
}
BENCHMARK(BM_ApplyRulesToArea)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunWithRatios(argc, argv,
        {{"rules over the whole largest stage / one copy of its layers", "BM_ApplyRulesToAll", "BM_CopyStage", 30}});
    if (extraBytesPerCell >= 0)
        std::printf("%-55s %6.2f bytes a cell (goal <= 2) %s\n", "rules over the whole stage, peak memory beyond it",
            extraBytesPerCell, extraBytesPerCell <= 2 ? "met" : "MISSED");
    return status;
}
