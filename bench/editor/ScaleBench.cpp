// The view's redraw on a screen of device-pixel ratio 2 against ratio 1, for the same device
// pixels: one redraw at 2 against four at 1 (goal: at most 1.2 times, the same work a device
// pixel). Each redraw is the window's own: the view composed, put at whole device pixels, and
// painted into the window's backing store. Two offscreen screens, of ratio 1 and 2, lie side by
// side; the window moves from one to the other between the benchmarks.
#include "FilledStage.h"
#include "Ratios.h"
#include "editor/window/Form.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

namespace {

TForm1* Window = nullptr;

// The window on the screen of this ratio, every layer shown, at the middle of a full stage.
void ShowOnScreenOfRatio(qreal ratio)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) {
            Window->move(screen->geometry().topLeft() + QPoint(10, 10));
            Window->setScreen(screen);
        }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(); // the layout follows the screen on a later turn
    for (TCheckBox* box : {Window->CheckBack, Window->CheckFore, Window->CheckHit, Window->CheckGrid})
        box->SetChecked(true);
}

void Redraws(benchmark::State& state, qreal ratio, int times)
{
    ShowOnScreenOfRatio(ratio);
    if (Window->ImgBack->devicePixelRatioF() != ratio) {
        state.SkipWithError("the window is not on a screen of the ratio");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < times; ++i)
            Window->MapDraw(); // repaints the view at once
}

void BM_FourViewRedrawsAtRatio1(benchmark::State& state) { Redraws(state, 1, 4); }
BENCHMARK(BM_FourViewRedrawsAtRatio1)->Unit(benchmark::kMillisecond);

void BM_ViewRedrawAtRatio2(benchmark::State& state) { Redraws(state, 2, 1); }
BENCHMARK(BM_ViewRedrawAtRatio2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({ "screens": [
        { "name": "one", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96 },
        { "name": "two", "x": 1600, "y": 0, "width": 3200, "height": 2400, "logicalDpi": 96, "logicalBaseDpi": 96 } ] })");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", "one=1;two=2");
    QApplication app(argc, argv);
    ResetModule();
    TForm1 form;
    Window = Form1 = &form;
    form.show();
    FillStageForBench();
    form.MapDraw();
    const int status = RunWithRatios(argc, argv,
        {{"view redraw at ratio 2 / four at ratio 1 (the same device pixels)", "BM_ViewRedrawAtRatio2",
            "BM_FourViewRedrawsAtRatio1", 1.2}});
    Window = Form1 = nullptr;
    return status;
}
