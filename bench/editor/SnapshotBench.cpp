// The window's part of a recovery snapshot (the copy of the editing state; the bytes are made
// and written on another thread) against one copy of the three layers, on a stage of 64 x 64
// screens and on the largest stage the editor holds. Goal: at most 1.5 times the copy.
#include "FilledStage.h"
#include "Ratios.h"
#include "editor/Form.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 64 x 64 screens, and 65536 x 32767 pixels: just under 2^31 - 1, the most the editor holds.
void Size(int which)
{
    if (which == 0)
        ChangeStageSize(64 * ScreenWidth, 64 * ScreenHeight);
    else
        ChangeStageSize(65536, 32767);
    FillLayersForBench();
}

void BM_SnapshotWindowPart(benchmark::State& state, int size)
{
    ResetModule();
    TForm1 form;
    Form1 = &form;
    Size(size);
    for (auto _ : state) {
        form.TakeSnapshot();
        state.PauseTiming();
        form.FinishSnapshot(); // the write, on its own thread, is not the window's
        state.ResumeTiming();
    }
    Form1 = nullptr;
}
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, screens64, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, largest, 1)->Unit(benchmark::kMillisecond);

// Baseline: one copy of the same three layers, made and released. Between two copies a snapshot
// is written, as between two snapshots above, so that both start with the caches as a snapshot's
// write leaves them.
void BM_CopyThreeLayers(benchmark::State& state, int size)
{
    ResetModule();
    TForm1 form;
    Form1 = &form;
    Size(size);
    for (auto _ : state) {
        TStageLayers copy = TStageLayers::OfStage();
        benchmark::DoNotOptimize(copy.back[0]);
        state.PauseTiming();
        form.TakeSnapshot();
        form.FinishSnapshot();
        state.ResumeTiming();
    }
    Form1 = nullptr;
}
BENCHMARK_CAPTURE(BM_CopyThreeLayers, screens64, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyThreeLayers, largest, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The snapshots go to a folder of the run.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QApplication app(argc, argv);
    return RunWithRatios(argc, argv,
        {{"snapshot of 64 x 64 screens, window's part / copy", "BM_SnapshotWindowPart/screens64",
             "BM_CopyThreeLayers/screens64", 1.5},
            {"snapshot of the largest stage, window's part / copy", "BM_SnapshotWindowPart/largest",
                "BM_CopyThreeLayers/largest", 1.5}});
}
