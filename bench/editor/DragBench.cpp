// A pen stroke across the stage view: the press and every move onto a new cell store the cell,
// record it in the stroke's step of the history, and rebuild and repaint the whole view. A move
// must cost well under a display frame (16 ms).
#include "FilledStage.h"
#include "editor/Form.h"
#include "stage/Stage.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

// A stage with every layer full, a sheet of 2048 chips and every layer shown with the grid.
void FillStage(TForm1& form)
{
    FillStageForBench();
    for (TCheckBox* box : {form.CheckBack, form.CheckFore, form.CheckHit, form.CheckGrid, form.CheckSpGrid})
        box->SetChecked(true);
    form.RadioEdit->SetItemIndex(LayerFore);
}

void Send(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

constexpr int Moves = 200;

void BM_PenDragAcrossCells(benchmark::State& state)
{
    ResetModule();
    TForm1 form;
    Form1 = &form;
    form.show();
    QCoreApplication::processEvents();
    FillStage(form);
    TPaintCounter repaints(form.ImgBack);

    // The press and 200 moves, each onto a cell of its own, row by row through the view.
    std::vector<QPoint> stroke;
    for (int i = 0; i <= Moves; ++i)
        stroke.push_back({(i % 32) * CellSize + 8, (i / 32) * CellSize + 8});

    // Two chips the stage does not hold, in turn: every cell of the stroke differs from the pen.
    int32_t pen = 2046;
    for (auto _ : state) {
        CurMapChip = pen = pen == 2046 ? 2047 : 2046;
        Send(form.ImgBack, QEvent::MouseButtonPress, stroke[0], Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= Moves; ++i)
            Send(form.ImgBack, QEvent::MouseMove, stroke[i], Qt::NoButton, Qt::LeftButton);
        Send(form.ImgBack, QEvent::MouseButtonRelease, stroke[Moves], Qt::LeftButton, Qt::NoButton);
    }
    if (MapFore[8][6] != pen)
        state.SkipWithError("the stroke did not paint");

    // Time per stored-and-redrawn cell, and the repaints each stroke caused (the press and every
    // move: 201).
    state.counters["per_move"] =
        benchmark::Counter(Moves + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["repaints"] = benchmark::Counter(double(repaints.count), benchmark::Counter::kAvgIterations);
    Form1 = nullptr;
}
BENCHMARK(BM_PenDragAcrossCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
