// The bucket on the largest stages the editor holds (2^31 - 1 pixels: 8,388,607 cells as 47 x
// 178,481 or 178,481 x 47 cells, and 2,896 x 2,896 cells, the largest square) against one copy of
// the layer it fills (goal: at most 8 times the copy). Beside the time, from the same run:
//   - the fill's peak memory beyond the stage, counted by this program's operator new (goal: at
//     most 1 byte a cell of the layer);
//   - the bytes of the fill's undo step in the history for each cell it changed (goal: at most 3),
//     beside what every such step holds whatever its cells (the step, its name, the value before).
// Besides the whole layer, two regions that cost the fill the most: a grid of corridors one cell
// wide, which leaves a quarter of the cells as runs of their own to look at, and a staircase one
// cell wide across the whole stage, whose rectangle is nearly all outside it.
#include "CountedMemory.h"
#include "Ratios.h"
#include "stage/EditingState.h"
#include "stage/Fill.h"
#include "stage/History.h"
#include "stage/Stage.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct TShape {
    const char* name;
    int32_t columns, rows;
};
constexpr TShape Shapes[] = {
    {"47 x 178481 cells", 47, 178481},
    {"178481 x 47 cells", 178481, 47},
    {"2896 x 2896 cells", 2896, 2896},
};

void LargestStage(const TShape& shape)
{
    ResetModule();
    InitStartupStage();
    ResizeStage(shape.columns * CellSize, shape.rows * CellSize);
    MapBack.Fill(ChipNone);
}

// The figures of memory, by what they measure; printed after the timings.
struct TFigure {
    double value, atMost;
    std::string beside;
};
std::map<std::string, TFigure> figures;

// One fill from the cell with its peak memory beyond what was held before it, and its step in
// the history, both per cell (of the layer, and changed).
void MeasureFill(const std::string& what, TCell cell, uint16_t value)
{
    const size_t cells = size_t(MapBack.Columns()) * size_t(MapBack.Rows());
    const TPeakMemory memory;
    std::optional<TRegionChange> change = FillRegion(TLayerId::Back, cell, value, std::nullopt);
    const size_t peak = memory.BeyondStart();
    if (!change)
        return;
    const size_t changed = change->cells.Count(), cellBytes = change->cells.Bytes();
    StageHistory().Clear();
    StageHistory().RecordRegion(std::move(*change));
    const size_t stepBytes = StageHistory().Bytes();
    figures["peak memory beyond the stage, bytes per cell: " + what] = {double(peak) / double(cells), 1, {}};
    figures["undo step, bytes per changed cell: " + what] = {double(cellBytes) / double(changed), 3,
        "+ " + std::to_string(stepBytes - cellBytes) + " bytes a step, of " + std::to_string(changed) + " cells"};
    StageHistory().Clear();
}

// Baseline: one copy of the layer, made and released.
void BM_CopyLayer(benchmark::State& state, const TShape& shape)
{
    LargestStage(shape);
    for (auto _ : state) {
        TChipLayer copy = MapBack;
        benchmark::DoNotOptimize(copy[0]);
    }
}

// Measures one fill of the region of the cell, then fills it again and again with chips 2 and 3
// in turn; the change each fill returns is released inside the timing, as it is part of the
// fill's work. The chip the region holds at the end.
uint16_t RepeatFill(benchmark::State& state, const std::string& what, TCell cell)
{
    MeasureFill(what, cell, 0);
    uint16_t chip = 0;
    for (auto _ : state) {
        chip = chip == 2 ? 3 : 2;
        benchmark::DoNotOptimize(FillRegion(TLayerId::Back, cell, chip, std::nullopt));
    }
    return chip;
}

// The whole layer, empty, filled from its middle cell.
void BM_FillWholeLayer(benchmark::State& state, const TShape& shape)
{
    LargestStage(shape);
    const uint16_t chip =
        RepeatFill(state, std::string("whole layer of ") + shape.name, {shape.columns / 2, shape.rows / 2});
    if (MapBack[0][0] != chip)
        state.SkipWithError("the fill did not reach the corner");
}

BENCHMARK_CAPTURE(BM_CopyLayer, tall, Shapes[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillWholeLayer, tall, Shapes[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyLayer, wide, Shapes[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillWholeLayer, wide, Shapes[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyLayer, square, Shapes[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillWholeLayer, square, Shapes[2])->Unit(benchmark::kMillisecond);

// Corridors along every even column and row of the square stage, walls between them.
void BM_FillCorridors(benchmark::State& state)
{
    LargestStage(Shapes[2]);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r)
            MapBack[c][r] = c % 2 == 0 || r % 2 == 0 ? ChipNone : 1;
    RepeatFill(state, "corridors of 2896 x 2896 cells", {0, 0});
}
BENCHMARK(BM_FillCorridors)->Unit(benchmark::kMillisecond);

// A staircase one cell wide from corner to corner of the square stage.
void BM_FillStaircase(benchmark::State& state)
{
    LargestStage(Shapes[2]);
    MapBack.Fill(1);
    for (int32_t c = 0; c < MapBack.Columns(); ++c) {
        MapBack[c][c] = ChipNone;
        if (c + 1 < MapBack.Rows())
            MapBack[c][c + 1] = ChipNone;
    }
    RepeatFill(state, "staircase across 2896 x 2896 cells", {0, 0});
}
BENCHMARK(BM_FillStaircase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunWithRatios(argc, argv,
        {{"fill of a whole layer / one copy of it, 47 x 178481", "BM_FillWholeLayer/tall", "BM_CopyLayer/tall", 8},
            {"fill of a whole layer / one copy of it, 178481 x 47", "BM_FillWholeLayer/wide", "BM_CopyLayer/wide", 8},
            {"fill of a whole layer / one copy of it, 2896 x 2896", "BM_FillWholeLayer/square", "BM_CopyLayer/square",
                8}});
    for (const auto& [what, figure] : figures)
        std::printf("%-80s %6.3f  (goal <= %g) %-6s  %s\n", what.c_str(), figure.value, figure.atMost,
            figure.value <= figure.atMost ? "met" : "MISSED", figure.beside.c_str());
    return status;
}
