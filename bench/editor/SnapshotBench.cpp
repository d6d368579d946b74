// The window's part of a recovery snapshot (the copy of the editing state; the copy's memory is
// made, and the bytes are made and written, on another thread) against one copy of the three
// layers into memory already in use, on a stage of 64 x 64 screens and on the largest stage the
// editor holds: the first snapshot after a save (the copy has no memory yet) and the ones after.
// Goal: at most 1.5 times the copy, and at most 50 ms. The first snapshot of the smaller stage has
// no goal beside the copy: there the copy runs in memory the caches hold, while the snapshot's
// copy was just made on the writer's processor (about 0.8 ms against 0.35 ms on the machine the
// goals were measured on; 50 ms is far off either way).
//
// Times are the processor time of the window's thread: the window waits for the writer's thread
// here only because the benchmark asks it to, and a wait takes none.
#include "FilledStage.h"
#include "Ratios.h"
#include "editor/window/Form.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Each iteration writes a snapshot flushed to the disk, far longer than the part measured: a
// count of iterations, not a time, bounds the run.
constexpr benchmark::IterationCount Iterations = 30;

// 64 x 64 screens, and 65536 x 32767 pixels: just under 2^31 - 1, the most the editor holds.
void Size(int which)
{
    if (which == 0)
        ChangeStageSize(64 * ScreenWidth, 64 * ScreenHeight);
    else
        ChangeStageSize(65536, 32767);
    FillLayersForBench();
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_SnapshotWindowPart(benchmark::State& state, int size, bool first)
{
    ResetModule();
    TForm1 form;
    Form1 = &form;
    Size(size);
    StageHistory().MarkUnsaved();
    form.TakeSnapshot();
    form.FinishSnapshot();
    for (auto _ : state) {
        if (first) {
            // A save lets the copy's memory go; the next change needs a snapshot again.
            StageHistory().MarkSaved();
            StageHistory().MarkUnsaved();
        }
        const double start = ThreadSeconds();
        form.TakeSnapshot();
        form.FinishSnapshot(); // the waits for the writer take no time of this thread
        state.SetIterationTime(ThreadSeconds() - start);
    }
    Form1 = nullptr;
}
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, screens64, 0, false)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, largest, 1, false)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, screens64_first, 0, true)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SnapshotWindowPart, largest_first, 1, true)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);

// Baseline: one copy of the same three layers into layers of the same size, whose memory is in
// use. Between two copies a snapshot is written, as between two snapshots above, so that both
// start with the caches as a snapshot's write leaves them.
void BM_CopyIntoMemoryInUse(benchmark::State& state, int size)
{
    ResetModule();
    TForm1 form;
    Form1 = &form;
    Size(size);
    StageHistory().MarkUnsaved();
    TStageLayers copy = TStageLayers::OfStage();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        copy.back = MapBack;
        copy.fore = MapFore;
        copy.hit = MapHit;
        state.SetIterationTime(ThreadSeconds() - start);
        benchmark::DoNotOptimize(copy.back[0]);
        form.TakeSnapshot();
        form.FinishSnapshot();
    }
    Form1 = nullptr;
}
BENCHMARK_CAPTURE(BM_CopyIntoMemoryInUse, screens64, 0)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyIntoMemoryInUse, largest, 1)
    ->UseManualTime()
    ->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);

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
             "BM_CopyIntoMemoryInUse/screens64", 1.5},
            {"snapshot of the largest stage, window's part / copy", "BM_SnapshotWindowPart/largest",
                "BM_CopyIntoMemoryInUse/largest", 1.5},
            {"first snapshot of the largest stage, window's part / copy", "BM_SnapshotWindowPart/largest_first",
                "BM_CopyIntoMemoryInUse/largest", 1.5}});
}
