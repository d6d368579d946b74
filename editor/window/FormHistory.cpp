// The edit path, undo and redo of the stage's changes, and the question before closing over
// unsaved work.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"
#include "stage/StepNames.h"

#include <QCloseEvent>

// What the auto-tiling rules change after a change of the user's joins its step.
void TForm1::ApplyCells(const QString& step, TCellChanges changes)
{
    FollowRules(changes);
    StageHistory().RecordCells(std::move(changes), step);
    MapDraw();
}

void TForm1::ApplyStrokeCell(const TCellChange& change)
{
    if (AutoTiling()) {
        ApplyStrokeCells({change});
        return;
    }
    StageHistory().RecordStrokeCell(change, StepName::Pen);
    MapDraw();
}

void TForm1::ApplyStrokeCells(const TCellChanges& changes)
{
    TCellChanges all = changes;
    FollowRules(all);
    StageHistory().RecordStrokeCells(all, StepName::Pen);
    MapDraw();
}

void TForm1::ApplyRegion(const QString& step, TRegionChange change)
{
    TCellChanges following = FollowRules(change);
    StageHistory().RecordRegion(std::move(change), step, std::move(following));
    MapDraw();
}

void TForm1::ApplyStage(const QString& step, TStageLayers replaced)
{
    StageHistory().RecordStage(std::move(replaced), step);
    ShowNewStage();
}

void TForm1::ShowStep(TStepKind kind)
{
    switch (kind) {
    case TStepKind::None: break;
    case TStepKind::Cells: MapDraw(); break;
    case TStepKind::Stage:
        KeepViewOnStage();
        ShowNewStage();
        break;
    }
}

void TForm1::UndoStep() { ShowStep(StageHistory().Undo()); }
void TForm1::RedoStep() { ShowStep(StageHistory().Redo()); }

void TForm1::HistoryChanged()
{
    const TStageHistory& history = StageHistory();
    const auto name = [](const QString& action, const QString& step) {
        return step.isEmpty() ? action : QStringLiteral("%1: %2").arg(action, step);
    };
    MenuUndo->setText(name(tr("元に戻す"), history.CanUndo() ? StepName::Shown(history.UndoName()) : QString()));
    MenuUndo->setEnabled(history.CanUndo());
    MenuRedo->setText(name(tr("やり直し"), history.CanRedo() ? StepName::Shown(history.RedoName()) : QString()));
    MenuRedo->setEnabled(history.CanRedo());
    UpdateTitle();
}

bool TForm1::UnsavedWorkMayGo()
{
    if (!StageHistory().Changed())
        return true;
    switch (AskYesNoCancel(AskSaveChanges())) {
    case TAnswer::Yes:
        // Only a save that went through lets it go: a cancelled dialog or a failed write leaves
        // the stage changed.
        RunHandler([this] { SaveCurrentFile(); });
        return !StageHistory().Changed();
    case TAnswer::No: return true;
    case TAnswer::Cancel: return false;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The rules window goes with this one: its unsaved rules are asked about first.
    if ((rulesEditor_ && rulesEditor_->isVisible() && !rulesEditor_->close()) || !UnsavedWorkMayGo()) {
        event->ignore();
        return;
    }
    // The work is saved or let go: no snapshot of it starts any more.
    recovery_.StopSnapshots();
    QMainWindow::closeEvent(event);
}
