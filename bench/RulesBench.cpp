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
#include "Ratios.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"
#include "stage/TileRules.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <random>

namespace {

// Every byte the program holds through operator new, and the most it held since the last reset.
size_t liveBytes = 0;
size_t peakBytes = 0;

} // namespace

void* operator new(size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
    return block;
}
void operator delete(void* block) noexcept
{
    if (!block)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

namespace {

constexpr uint8_t HitValues[] = {0, 1, 2, HitNone};

// 64 rules of 3 x 3: each names its centre and two or three of its neighbours (a value or all
// but one), the rest any value; each writes one of 4 chips, some weighted.
TTileRules SixtyFourRules()
{
    std::mt19937 random(64);
    TTileRules rules;
    for (int i = 0; i < 64; ++i) {
        TTileRule rule;
        rule.layer = i % 2 ? TLayerId::Fore : TLayerId::Back;
        rule.side = 3;
        rule.pattern.assign(9, TPatternToken{});
        rule.pattern[4] = {TPatternToken::TKind::Is, HitValues[i % 4]};
        const int named = 2 + int(random() % 2);
        for (int n = 0; n < named; ++n)
            rule.pattern[std::array{0, 1, 2, 3, 5, 6, 7, 8}[random() % 8]] = {
                random() % 3 ? TPatternToken::TKind::Is : TPatternToken::TKind::IsNot, HitValues[random() % 4]};
        for (int c = 0; c < 4; ++c)
            rule.chips.push_back(uint16_t(100 + 4 * i + c));
        if (i % 3 == 0)
            rule.weights = {5, 3, 1, 1};
        rules.rules.push_back(rule);
    }
    return rules;
}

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
        const size_t before = liveBytes;
        peakBytes = liveBytes;
        state.ResumeTiming();
        ApplyTileRulesToAll(rules, stage);
        state.PauseTiming();
        extraBytesPerCell = double(peakBytes - before) / double(StageCells());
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
