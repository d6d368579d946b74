// The view redrawn at every zoom on the largest stage against today's redraw at zoom 1 (goal: at
// most 1.5 times at every level, after an edit and scrolled by the wheel too), the first redraw
// at a zoom, and one turn of the wheel over the window's view, which must take less than a
// display frame (16 ms). The view with the edit layer highlighted against the plain one at 1 and
// at 1/16 (goal: at most 1.5 times).
#include "FilledStage.h"
#include "DisplayFrame.h"
#include "Ratios.h"
#include "ShownWindow.h"
#include "editor/window/Form.h"
#include "render/ZoomedView.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

constexpr TViewOptions EveryLayer{.show = {true, true, true},
    .showGrid = true,
    .hatchFore = true,
    .editLayer = TLayerId::Fore,
    .selectionTool = true};

// The same with the edit layer highlighted: the background and the hit layer faded.
constexpr TViewOptions Highlighted{.show = {true, true, true},
    .showGrid = true,
    .hatchFore = true,
    .editLayer = TLayerId::Fore,
    .highlightEdit = true,
    .selectionTool = true};

// The largest stage at a zoom with the view's middle on the stage's middle, drawn once; then the
// view redrawn where moveView puts it, again and again.
template <typename TMove>
void Redraws(benchmark::State& state, TZoomLevel level, TMove moveView, const TViewOptions& options = EveryLayer)
{
    FillLargestStageForBench();
    SelRect = {500, 400, 520, 420};
    ViewZoomLevel = level;
    const TZoom zoom = ZoomOf(ViewZoomLevel, StageWidth, StageHeight);
    const TViewPlace middle{
        StageWidth / 2 - StageSpan(zoom, ViewWidth / 2), StageHeight / 2 - StageSpan(zoom, ViewHeight / 2), zoom};
    PutView(middle);
    if (ViewZoomLevel == TZoomLevel::One)
        PutViewAtScreen(ViewPosX, ViewPosY);
    TBitmap view;
    RenderView(view, options);
    for (auto _ : state) {
        moveView(middle);
        RenderView(view, options);
        benchmark::DoNotOptimize(view.ScanLine(0));
    }
}

// The view redrawn where it is; at zoom 1 on whole screens: today's redraw, the baseline.
void BM_RedrawAtZoom(benchmark::State& state, TZoomLevel level)
{
    Redraws(state, level, [](const TViewPlace&) {});
}
BENCHMARK_CAPTURE(BM_RedrawAtZoom, 4, TZoomLevel::In4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, 2, TZoomLevel::In2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, 1, TZoomLevel::One)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, out2, TZoomLevel::Out2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, out4, TZoomLevel::Out4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, out8, TZoomLevel::Out8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAtZoom, whole, TZoomLevel::Whole)->Unit(benchmark::kMicrosecond);

// The view redrawn where it is with the edit layer highlighted.
void BM_RedrawHighlighted(benchmark::State& state, TZoomLevel level)
{
    Redraws(
        state, level, [](const TViewPlace&) {}, Highlighted);
}
BENCHMARK_CAPTURE(BM_RedrawHighlighted, 1, TZoomLevel::One)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawHighlighted, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);

// A redraw after the view moved by a turn of the wheel (an eighth of the view, down then up): what
// was drawn before is found where it was, only the newly shown cells are composed.
void BM_RedrawScrolled(benchmark::State& state, TZoomLevel level)
{
    bool down = true;
    Redraws(state, level, [&](const TViewPlace& middle) {
        PutView({middle.left, middle.top + (down ? StageSpan(middle.zoom, ViewHeight / 8) : 0), middle.zoom});
        down = !down;
    });
}
BENCHMARK_CAPTURE(BM_RedrawScrolled, out2, TZoomLevel::Out2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawScrolled, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawScrolled, whole, TZoomLevel::Whole)->Unit(benchmark::kMicrosecond);

// A redraw after one cell under the view changed, as a pen stroke redraws it.
void BM_RedrawAfterEdit(benchmark::State& state, TZoomLevel level)
{
    uint16_t chip = 0;
    Redraws(state, level, [&](const TViewPlace& middle) {
        const int64_t column = (middle.left + StageSpan(middle.zoom, 100)) / CellSize;
        const int64_t row = (middle.top + StageSpan(middle.zoom, 100)) / CellSize;
        MapBack[int32_t(column)][int32_t(row)] = chip++ % 2048;
    });
}
BENCHMARK_CAPTURE(BM_RedrawAfterEdit, 1, TZoomLevel::One)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAfterEdit, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawAfterEdit, whole, TZoomLevel::Whole)->Unit(benchmark::kMicrosecond);

// The first redraw at a zoom, nothing kept that it can use: the view moved by one stage pixel each
// time, so that it shows other pixels of the chips.
void BM_FirstRedraw(benchmark::State& state, TZoomLevel level)
{
    bool shifted = true;
    Redraws(state, level, [&](const TViewPlace& middle) {
        PutView({middle.left + (shifted ? 1 : 0), middle.top, middle.zoom});
        shifted = !shifted;
    });
}
BENCHMARK_CAPTURE(BM_FirstRedraw, out2, TZoomLevel::Out2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstRedraw, out8, TZoomLevel::Out8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstRedraw, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FirstRedraw, whole, TZoomLevel::Whole)->Unit(benchmark::kMicrosecond);

void Wheel(QWidget* view, int notches, Qt::KeyboardModifiers modifiers)
{
    const QPoint at(200, 150);
    QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

// One notch of the wheel over the shown window, everything drawn: down and up in turn, zooming
// (with Ctrl, between 1/16 and the whole stage, the farthest) or scrolling at 1/16.
void WheelSteps(benchmark::State& state, Qt::KeyboardModifiers modifiers)
{
    TShownWindow window;
    TForm1& form = window.form;
    FillLargestStageForBench();
    for (TCheckBox* box : {form.CheckBack, form.CheckFore, form.CheckHit, form.CheckGrid, form.CheckSpGrid})
        box->SetChecked(true);
    form.ZoomViewTo(TZoomLevel::Out16, 256, 224);
    int notches = -1;
    for (auto _ : state) {
        Wheel(form.ImgBack, notches, modifiers);
        notches = -notches;
    }
}

void BM_WheelZoomStep(benchmark::State& state) { WheelSteps(state, Qt::ControlModifier); }
BENCHMARK(BM_WheelZoomStep)->Unit(benchmark::kMillisecond);

void BM_WheelScrollStep(benchmark::State& state) { WheelSteps(state, Qt::NoModifier); }
BENCHMARK(BM_WheelScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<TRatioGoal> goals;
    for (const std::string level : {"4", "2", "out2", "out4", "out8", "out16", "whole"})
        goals.push_back({"redraw at " + level + " / at 1", "BM_RedrawAtZoom/" + level, "BM_RedrawAtZoom/1", 1.5});
    for (const std::string level : {"out2", "out16", "whole"})
        goals.push_back(
            {"redraw scrolled at " + level + " / at 1", "BM_RedrawScrolled/" + level, "BM_RedrawAtZoom/1", 1.5});
    for (const std::string level : {"out16", "whole"})
        goals.push_back({"redraw after an edit at " + level + " / at 1", "BM_RedrawAfterEdit/" + level,
            "BM_RedrawAfterEdit/1", 1.5});
    for (const std::string level : {"1", "out16"})
        goals.push_back({"highlighted redraw at " + level + " / plain at " + level, "BM_RedrawHighlighted/" + level,
            "BM_RedrawAtZoom/" + level, 1.5});
    // Once after every change of zoom or of the chips' pixels shown: reported, under a frame.
    for (const std::string level : {"out2", "out8", "out16", "whole"})
        goals.push_back({"first redraw at " + level + " / a display frame of 16 ms", "BM_FirstRedraw/" + level,
            "BM_DisplayFrame", 1});
    goals.push_back({"ctrl + wheel step / a display frame of 16 ms", "BM_WheelZoomStep", "BM_DisplayFrame", 1});
    goals.push_back({"wheel scroll step / a display frame of 16 ms", "BM_WheelScrollStep", "BM_DisplayFrame", 1});
    return RunWithRatios(argc, argv, goals);
}
