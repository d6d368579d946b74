// The bucket with ランダム on and a stamp of 3 x 3 chips, one click filling the whole background of
// the largest stage of whole screens (256 x 146 screens, 4096 x 2044 cells) with chips drawn at
// random, against the plain bucket filling the same layer with one chip (goal: at most 2 times).
// Both are driven as the window runs them: the click on the view, the region found on a thread of
// its own behind the progress box, its cells put in place, the step recorded in the history and
// the view repainted.
#include "FilledStage.h"
#include "Ratios.h"
#include "ShownWindow.h"
#include "editor/window/Form.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// The stamp's block on the palette: chips 2000 to 2002, 2016 to 2018 and 2032 to 2034.
constexpr TRect StampBlock{0, 125, 3, 128};

bool InStamp(uint16_t chip) { return chip >= 2000 && chip % 16 < 3; }

void ClickView(TForm1& form)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(8, 8), form.ImgBack->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.ImgBack, &event);
    }
}

// Before each click the whole background is chip 5 again and the history empty, untimed; `choose`
// sets what the bucket puts down, and `filled` checks the layer after the last click.
void FillWholeLayer(
    benchmark::State& state, const std::function<void()>& choose, const std::function<bool(uint16_t)>& filled)
{
    TShownWindow window;
    TForm1& form = window.form;
    FillLargestStageForBench();
    form.RadioEdit->SetItemIndex(int(TLayerId::Back));
    form.ChooseTool(*form.ToolTable.IndexOf(TToolId::Fill));
    choose();
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t c = 0; c < MapBack.Columns(); ++c)
            std::fill_n(MapBack[c], MapBack.Rows(), uint16_t(5));
        StageHistory().Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ClickView(form);
        QCoreApplication::processEvents(); // the repaint of what changed
    }
    const int32_t lastColumn = MapBack.Columns() - 1, lastRow = MapBack.Rows() - 1;
    if (!filled(MapBack[0][0]) || !filled(MapBack[lastColumn][lastRow]) ||
        !filled(MapBack[lastColumn / 2][lastRow / 2]))
        state.SkipWithError("the bucket did not fill the whole layer");
    StampRandom = false;
    DropStamp();
}

void BM_PlainFillWholeLayer(benchmark::State& state)
{
    FillWholeLayer(
        state,
        [] {
            DropStamp();
            StampRandom = false;
            CurMapChip = 7;
        },
        [](uint16_t chip) { return chip == 7; });
}
BENCHMARK(BM_PlainFillWholeLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RandomFillWholeLayer(benchmark::State& state)
{
    FillWholeLayer(
        state,
        [] {
            TakeStampFromSheet(StampBlock);
            StampRandom = true;
        },
        InStamp);
}
BENCHMARK(BM_RandomFillWholeLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithRatios(argc, argv,
        {{"random fill / plain fill of a whole layer", "BM_RandomFillWholeLayer", "BM_PlainFillWholeLayer", 2}});
}
