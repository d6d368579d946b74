// One full render of the view against copying the same picture: the redraw that every pen
// stroke pays.
#include "render/StageView.h"
#include "stage/Stage.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

void FillStage()
{
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 2048);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 256; ++x)
            MapChipBmp->ScanLine(y)[x] = uint8_t((x * 7 + y * 3) % 256);
    HitChipBmp = std::make_unique<TBitmap>(256, 16);
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 31 + r) % 2048);
            MapFore[c][r] = uint16_t((c + r * 17) % 2048);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
    SelRect = {2, 3, 20, 25};
}

void BM_RenderView(benchmark::State& state)
{
    FillStage();
    const TViewOptions options{.showBack = true, .showFore = true, .showHit = true, .showGrid = true,
                               .hatchFore = true, .editLayer = 1, .selectionTool = true};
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

BENCHMARK_MAIN();
