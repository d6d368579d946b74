// The window's part of recovery: offering the work back after an editor ended without saving it,
// putting restored work in place, and showing what the recovery keeper has to say.
#include "editor/window/Form.h"
#include "files/RulesFile.h"
#include "editor/window/Messages.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <new>

int TForm1::EditLayerToKeep() const { return int(EditLayer()); }

void TForm1::TellSnapshotFailed(const QString& reason) { ShowMessage(WindowMessage::AutosaveFailed(reason)); }

void TForm1::ShowSnapshotsFailing(bool failing) { MenuAutosaveFailed->setVisible(failing); }

void TForm1::RunSnapshotHandler(const std::function<void()>& handler) { RunHandler(handler); }

void TForm1::OfferRecovery()
{
    if (!recovery_.On())
        return;
    recovery_.FindDeadSessions();
    const std::vector<TDeadSession>& deadSessions = recovery_.DeadSessions();
    if (deadSessions.size() > 1) {
        ChooseSessionToRestore();
        return;
    }
    if (deadSessions.empty())
        return;
    // Too little memory to read it now: the work waits for the menu, and the user is told.
    if (!MemoryFitsSnapshot(deadSessions.front().bytes)) {
        ShowMessage(WindowMessage::RecoveryNeedsMemory());
        return;
    }
    if (AskYesNo(WindowMessage::OfferRecovery()) == TAnswer::Yes)
        RestoreSession(0);
}

void TForm1::ChooseSessionToRestore()
{
    recovery_.FindDeadSessions();
    const std::vector<TDeadSession>& deadSessions = recovery_.DeadSessions();
    if (deadSessions.empty()) {
        ShowMessage(WindowMessage::NothingToRestore());
        return;
    }
    QStringList items;
    for (const TDeadSession& session : deadSessions)
        items << QStringLiteral("%1  %2  (%3 x %4)")
                     .arg(session.takenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         session.stageFile.isEmpty() ? tr("（名前なし）") : QFileInfo(session.stageFile).fileName())
                     .arg(session.width)
                     .arg(session.height);
    if (const std::optional<int> chosen = AskChoice(tr("以前の作業を復元"), tr("復元する作業:"), items))
        RestoreSession(size_t(*chosen));
}

bool TForm1::RestoreSession(size_t index)
{
    if (index >= DeadSessions().size())
        return false;
    std::optional<TSnapshot> snapshot;
    try {
        snapshot = LoadSnapshotFile(SnapshotFileIn(DeadSessions()[index].folder));
    } catch (const std::bad_alloc&) {
        // The work is whole on disk: it waits until memory allows.
        ShowMessage(WindowMessage::RecoveryNeedsMemory());
        return false;
    }
    if (!snapshot) {
        // Gone or damaged since it was listed: nothing to restore from it.
        recovery_.DropDeadSession(index);
        return false;
    }
    // The stage as it was, as one step: the stage before goes aside, as a load's does.
    StageHistory().RecordLoad(
        [&] {
            snapshot->stage.SwapWithStage();
            return true;
        },
        StepName::Restore);
    UseSheet(std::make_unique<TBitmap>(std::move(snapshot->sheet)));
    // The rules as they were, for the sheet as it was.
    TRulesRead rules = ParseRulesFile(snapshot->rules, tr("以前の作業"), CurrentSheetChips().value_or(0));
    UseRules(snapshot->rules.isEmpty() || !rules.rules ? TTileRules() : std::move(*rules.rules));
    SetCurrentFile(snapshot->stageFile);
    const bool viewFits = ViewFitsStage(snapshot->viewX, snapshot->viewY);
    PutViewAtScreen(viewFits ? snapshot->viewX : 0, viewFits ? snapshot->viewY : 0);
    if (LayerIdOf(snapshot->editLayer))
        RadioEdit->SetItemIndex(snapshot->editLayer);
    recovery_.SessionRestored(index);
    // Unsaved work: it is in no file, and the next snapshot takes it over.
    StageHistory().MarkUnsaved();
    ShowNewStage();
    MapChipLine();
    return true;
}

bool TForm1::RestoredWorkMayGo() { return !recovery_.WorkRestored() || UnsavedWorkMayGo(); }
