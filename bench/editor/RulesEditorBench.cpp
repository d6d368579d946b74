// The rules window's preview on the largest stage: a click on the pattern grid of the rules
// window, which changes a rule, previews the new rules over the cells the view shows and redraws
// the view, against one redraw of the view at zoom 1 without a preview (goal: at most 3 times).
// Farther out the preview covers more cells (at 1/16 some 230 000): there a click must still take
// less than a display frame (16 ms).
#include "FilledStage.h"
#include "DisplayFrame.h"
#include "Ratios.h"
#include "ShownWindow.h"
#include "editor/window/Form.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using K = TPatternToken::TKind;

// Rules of every size that write on the filled stage's hit values (0 to 14).
TTileRules SomeRules()
{
    TTileRules rules;
    for (int i = 0; i < 8; ++i) {
        const int side = 1 + 2 * (i % 4);
        std::vector<TPatternToken> pattern(size_t(side) * size_t(side));
        pattern[pattern.size() / 2] = {K::Is, uint8_t(i)};
        pattern[0] = {K::IsNot, uint8_t(i + 7)};
        rules.rules.push_back({QStringLiteral("rule %1").arg(i), i % 2 ? TLayerId::Fore : TLayerId::Back, side,
            std::move(pattern), {uint16_t(100 + i), uint16_t(200 + i)}, {3, 1}});
    }
    return rules;
}

// The shown window on the largest stage, every layer box checked, the view at a zoom about the
// stage's middle.
struct TWindowOnLargestStage {
    explicit TWindowOnLargestStage(TZoomLevel level)
    {
        FillLargestStageForBench();
        for (TCheckBox* box : {form.CheckBack, form.CheckFore, form.CheckHit, form.CheckGrid, form.CheckSpGrid})
            box->SetChecked(true);
        form.ZoomViewTo(level, ViewWidth / 2, ViewHeight / 2);
        PutView({StageWidth / 2, StageHeight / 2, CurrentViewPlace().zoom});
        form.MapDraw();
    }
    TShownWindow shown;
    TForm1& form = shown.form;
};

void Press(QWidget* control, Qt::MouseButton button, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), button, button, {});
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), button, Qt::NoButton, {});
    QApplication::sendEvent(control, &release);
}

void BM_Redraw(benchmark::State& state, TZoomLevel level)
{
    TWindowOnLargestStage window(level);
    for (auto _ : state)
        window.form.MapDraw();
}
BENCHMARK_CAPTURE(BM_Redraw, 1, TZoomLevel::One)->Unit(benchmark::kMicrosecond);

// A left and a right click in turn on a pattern cell of the chosen rule: each changes the rules.
void BM_ClickInRulesWindow(benchmark::State& state, TZoomLevel level)
{
    TWindowOnLargestStage window(level);
    window.form.EditRulesClick();
    TRulesEditor& editor = *window.form.RulesEditorWindow();
    editor.Edit(SomeRules());
    editor.Choose(1);
    CurHitChip = 4;
    const QPoint cell(TRuleGrid::CellPixels + 4, 4);
    bool left = true;
    for (auto _ : state) {
        Press(editor.Grid, left ? Qt::LeftButton : Qt::RightButton, cell);
        left = !left;
    }
}
BENCHMARK_CAPTURE(BM_ClickInRulesWindow, 1, TZoomLevel::One)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClickInRulesWindow, out4, TZoomLevel::Out4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClickInRulesWindow, out16, TZoomLevel::Out16)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<TRatioGoal> goals = {
        {"click in the rules window, preview and redraw at 1 / redraw at 1", "BM_ClickInRulesWindow/1", "BM_Redraw/1",
            3},
        {"the same at out4 / a display frame of 16 ms", "BM_ClickInRulesWindow/out4", "BM_DisplayFrame", 1},
        {"the same at out16 / a display frame of 16 ms", "BM_ClickInRulesWindow/out16", "BM_DisplayFrame", 1},
    };
    return RunWithRatios(argc, argv, goals);
}
