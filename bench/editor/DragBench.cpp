// A pen stroke across the stage view: the press and every move onto a new cell store the cell,
// record it in the stroke's step of the history, and rebuild and repaint the whole view. A move
// must cost well under a display frame (16 ms). The same stroke with a stamp of 3 x 3 chips puts
// the block down at every move: goal, at most 1.2 times the pen's time a move. A paste's preview
// of 64 x 64 cells following the pointer along the same path redraws the view with the block over
// it at every move: goal, at most 1.5 times the pen's time a move. The pen on the hit layer with
// 64 auto-tiling rules of 3 x 3 live, which rewrite the chips around every cell it changes: goal,
// at most 1.5 times the same stroke without rules. The line tool dragged along the pen's path
// redraws the view with the line's preview at every move and puts the line down at the release:
// goal, at most 1.2 times the pen's time a move.
#include "FilledStage.h"
#include "Ratios.h"
#include "SixtyFourRules.h"
#include "ShownWindow.h"
#include "editor/window/Form.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// A stage with every layer full, a sheet of 2048 chips and every layer shown with the grid.
void FillStage(TForm1& form)
{
    FillStageForBench();
    for (TCheckBox* box : {form.CheckBack, form.CheckFore, form.CheckHit, form.CheckGrid, form.CheckSpGrid})
        box->SetChecked(true);
    form.RadioEdit->SetItemIndex(int(TLayerId::Fore));
}

void Send(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

constexpr int Moves = 200;

// A shown window over the full stage, the repaints of its view counted from here on, and the path
// of the press and 200 moves, each onto a cell of its own, row by row through the view.
struct TShownStage {
    TShownStage()
    {
        FillStage(form);
        repaints.count = 0;
        for (int i = 0; i <= Moves; ++i)
            path.push_back({(i % 32) * CellSize + 8, (i / 32) * CellSize + 8});
    }

    // Time per move (the press and every move: 201), and the repaints of a run.
    void Count(benchmark::State& state) const
    {
        state.counters["per_move"] =
            benchmark::Counter(Moves + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["repaints"] = benchmark::Counter(double(repaints.count), benchmark::Counter::kAvgIterations);
    }

    TShownWindow window;
    TForm1& form = window.form;
    TPaintCounter repaints{form.ImgBack};
    std::vector<QPoint> path;
};

// A left drag along the path with the window's tool: `prepare` readies the window once; before
// each drag `choose` sets what is put down, in turn one of two things the stage does not hold, so
// that every cell of the drag changes; `painted` checks the last drag.
void DragAcrossCells(benchmark::State& state, const std::function<void(bool)>& choose,
    const std::function<bool()>& painted, const std::function<void(TForm1&)>& prepare = {})
{
    TShownStage shown;
    TForm1& form = shown.form;
    if (prepare)
        prepare(form);
    const std::vector<QPoint>& stroke = shown.path;
    bool odd = false;
    for (auto _ : state) {
        choose(odd = !odd);
        Send(form.ImgBack, QEvent::MouseButtonPress, stroke[0], Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= Moves; ++i)
            Send(form.ImgBack, QEvent::MouseMove, stroke[i], Qt::NoButton, Qt::LeftButton);
        Send(form.ImgBack, QEvent::MouseButtonRelease, stroke[Moves], Qt::LeftButton, Qt::NoButton);
    }
    if (!painted())
        state.SkipWithError("the stroke did not paint");
    shown.Count(state);
}

// The current chip: two chips the stage does not hold, in turn.
void BM_PenDragAcrossCells(benchmark::State& state)
{
    DragAcrossCells(
        state, [](bool odd) { CurMapChip = odd ? 2047 : 2046; }, [] { return MapFore[8][6] == CurMapChip; });
}
BENCHMARK(BM_PenDragAcrossCells)->Unit(benchmark::kMillisecond);

// A stamp of 3 x 3 chips chosen on the palette, two such blocks in turn: every move puts the
// block down, three of its cells on cells the stroke has not painted yet.
void BM_StampDragAcrossCells(benchmark::State& state)
{
    DragAcrossCells(
        state,
        [](bool odd) {
            TakeStampFromSheet(odd ? TRect{0, 125, 3, 128} : TRect{3, 125, 6, 128});
        },
        [] { return MapFore[8][6] >= 2000 && MapFore[9][6] >= 2000 && MapFore[8][7] >= 2000; });
}
BENCHMARK(BM_StampDragAcrossCells)->Unit(benchmark::kMillisecond);

// The line tool along the pen's path: every move onto a new cell redraws the view with the line
// from the press's cell to the pointer's over it, and the release puts the line down as one step.
void BM_LineDragAcrossCells(benchmark::State& state)
{
    // The line from cell (0, 0) to the release's, (8, 6), through (4, 3).
    DragAcrossCells(
        state, [](bool odd) { CurMapChip = odd ? 2047 : 2046; },
        [] { return MapFore[0][0] == CurMapChip && MapFore[4][3] == CurMapChip && MapFore[8][6] == CurMapChip; },
        [](TForm1& form) { form.ChooseTool(*form.ToolTable.IndexOf(TToolId::Line)); });
}
BENCHMARK(BM_LineDragAcrossCells)->Unit(benchmark::kMillisecond);

// The preview of a paste of 64 x 64 chips (more than the view shows) following the pointer, no
// button held, along the pen's path: every move onto a new cell redraws the view with the block.
void BM_PastePreviewFollowsPointer(benchmark::State& state)
{
    TShownStage shown;
    TForm1& form = shown.form;
    const std::vector<QPoint>& path = shown.path;

    TClipBlock block{1, TLayerId::Fore, 64, 64, {0, 0}, {}};
    for (int i = 0; i < 64 * 64; ++i)
        block.values.push_back(uint16_t(i % 2048));

    for (auto _ : state) {
        form.BeginPastePreview(block);
        for (int i = 1; i <= Moves; ++i)
            Send(form.ImgBack, QEvent::MouseMove, path[i], Qt::NoButton, Qt::NoButton);
        form.EndPastePreview(false);
    }
    if (form.PasteTool().Place() != TCell{Moves % 32, Moves / 32})
        state.SkipWithError("the preview did not follow the pointer");
    shown.Count(state);
}
BENCHMARK(BM_PastePreviewFollowsPointer)->Unit(benchmark::kMillisecond);

// The pen on the hit layer, with or without the rules (SixtyFourRules.h): hit values 1 and 2 in
// turn, which the rules' patterns name.
void HitDrag(benchmark::State& state, bool rules)
{
    DragAcrossCells(
        state, [](bool odd) { CurHitChip = odd ? 1 : 2; },
        [rules] { return MapHit[8][6] == CurHitChip && Form1->AutoTiling() == rules; },
        [rules](TForm1& form) {
            form.RadioEdit->SetItemIndex(int(TLayerId::Hit));
            form.UseRules(rules ? SixtyFourRules() : TTileRules());
        });
}

void BM_HitPenDrag(benchmark::State& state) { HitDrag(state, false); }
BENCHMARK(BM_HitPenDrag)->Unit(benchmark::kMillisecond);

void BM_HitPenDragWithRulesLive(benchmark::State& state) { HitDrag(state, true); }
BENCHMARK(BM_HitPenDragWithRulesLive)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithRatios(argc, argv,
        {{"stamp drag / pen drag, per move", "BM_StampDragAcrossCells", "BM_PenDragAcrossCells", 1.2},
            {"paste preview of 64 x 64 / pen drag, per move", "BM_PastePreviewFollowsPointer", "BM_PenDragAcrossCells",
                1.5},
            {"hit pen drag with 64 rules live / without, per move", "BM_HitPenDragWithRulesLive", "BM_HitPenDrag", 1.5},
            {"line drag / pen drag, per move", "BM_LineDragAcrossCells", "BM_PenDragAcrossCells", 1.2}});
}
