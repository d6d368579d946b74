// One full render of the view against copying the same picture: the redraw that every pen
// stroke pays.
#include "FilledStage.h"
#include "Ratios.h"
#include "render/StageView.h"
#include "stage/Stage.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

void FillStage()
{
    FillStageForBench();
    SelRect = {2, 3, 20, 25};
}

void BM_RenderView(benchmark::State& state)
{
    FillStage();
    const TViewOptions options{.show = {true, true, true},
        .showGrid = true,
        .hatchFore = true,
        .editLayer = TLayerId::Fore,
        .selectionTool = true};
    TBitmap view;
    for (auto _ : state) {
        RenderStageView(view, options);
        benchmark::DoNotOptimize(view.ScanLine(0));
    }
}
BENCHMARK(BM_RenderView);

// Baseline: copying a 512 x 448 indexed picture three times.
void BM_CopyViewThreeTimes(benchmark::State& state)
{
    TBitmap source(512, 448), a, b, c;
    for (auto _ : state) {
        a.Assign(source);
        b.Assign(a);
        c.Assign(b);
        benchmark::DoNotOptimize(c.ScanLine(0));
    }
}
BENCHMARK(BM_CopyViewThreeTimes);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatios(argc, argv,
        {{"view render / copying the 512 x 448 picture three times", "BM_RenderView", "BM_CopyViewThreeTimes", 10}});
}
