// The stage's history: undo and redo of a whole-stage step on a large stage against copying its
// three layers once (goal: at most twice the copy), and the bytes a long pen stroke's step holds
// (goal: at most 16 bytes a changed cell plus a constant). The history reads how much memory is
// still available once for each step (for a stroke, at its first cell): that read is measured
// alone, and the stroke once with the read and once with a figure handed in, which leaves the
// cost of the cells.
#include "FilledStage.h"
#include "platform/AvailableMemory.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"

#include <benchmark/benchmark.h>

namespace {

// Baseline: one copy of the three layers, made and released.
void BM_CopyThreeLayers(benchmark::State& state)
{
    FillLargeStageForBench();
    for (auto _ : state) {
        TStageLayers copy = TStageLayers::OfStage();
        benchmark::DoNotOptimize(copy.back[0]);
    }
}
BENCHMARK(BM_CopyThreeLayers)->Unit(benchmark::kMicrosecond);

// Undo and redo of "左に一列追加" on the same stage.
void BM_UndoRedoInsertScreenColumn(benchmark::State& state)
{
    FillLargeStageForBench();
    TStageLayers replaced;
    InsertScreenColumnLeft(&replaced);
    StageHistory().RecordStage(std::move(replaced));
    for (auto _ : state) {
        StageHistory().Undo();
        StageHistory().Redo();
        benchmark::DoNotOptimize(MapBack[0]);
    }
    if (StageWidth != 65 * ScreenWidth || StageHistory().Count() != 1)
        state.SkipWithError("the step did not come back");
    ResetModule();
}
BENCHMARK(BM_UndoRedoInsertScreenColumn)->Unit(benchmark::kMicrosecond);

// The step of a stroke of a press and 200 moves, each onto a cell of its own; with figure_given,
// the available memory comes from a figure rather than from the system.
void BM_StrokeOf200Moves(benchmark::State& state)
{
    if (state.range(0) != 0)
        AvailableMemoryHook = [] { return std::optional<int64_t>(int64_t(1) << 40); };
    constexpr int Cells = 201;
    size_t bytes = 0, constant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetModule();
        InitStartupStage();
        // A one-cell stroke gives the step's constant.
        CurMapChip = 1;
        StageHistory().RecordStrokeCell(*PaintCell(TLayerId::Back, {31, 27}));
        StageHistory().EndStroke();
        constant = StageHistory().Bytes() - sizeof(TCellChange);
        StageHistory().Clear();
        state.ResumeTiming();
        for (int i = 0; i < Cells; ++i)
            StageHistory().RecordStrokeCell(*PaintCell(TLayerId::Back, {i % 32, i / 32}));
        StageHistory().EndStroke();
        bytes = StageHistory().Bytes();
    }
    state.counters["step_bytes"] = double(bytes);
    state.counters["constant_bytes"] = double(constant);
    state.counters["bytes_per_cell"] = double(bytes - constant) / Cells;
    AvailableMemoryHook = nullptr;
    ResetModule();
}
BENCHMARK(BM_StrokeOf200Moves)->ArgName("figure_given")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The figure the history reads once for each step, from /proc and the control group files.
void BM_ReadAvailableMemory(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AvailableMemory());
}
BENCHMARK(BM_ReadAvailableMemory)->Unit(benchmark::kMicrosecond);

// A one-cell step recorded in a history that is full of such steps: now and then the oldest go,
// off the front, at a cost of the steps dropped, not of the steps held.
void BM_PushAtTheLimit(benchmark::State& state)
{
    ResetModule();
    InitStartupStage();
    CurMapChip = 0;
    const auto paint = [] {
        CurMapChip = (CurMapChip + 1) % 2048;
        StageHistory().RecordStrokeCell(*PaintCell(TLayerId::Back, {0, 0}));
        StageHistory().EndStroke();
    };
    paint();
    StageHistory().SetByteLimit(StageHistory().Bytes() * size_t(state.range(0)));
    for (int i = 1; i < state.range(0); ++i)
        paint();
    for (auto _ : state)
        paint();
    if (StageHistory().Count() > state.range(0))
        state.SkipWithError("the history holds more than the limit");
    StageHistory().SetByteLimit(TStageHistory::DefaultByteLimit);
    ResetModule();
}
BENCHMARK(BM_PushAtTheLimit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
