// Keeping the work for recovery while the stage is changed, and offering it back after an editor
// ended without saving it.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "editor/Settings.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"

#include <QDateTime>
#include <QFileInfo>
#include <chrono>
#include <new>

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TForm1::RecoveryFollowsHistory()
{
    if (!recoveryOn_)
        return;
    if (StageHistory().Changed()) {
        snapshotSchedule_.Changed(SteadyMs());
        if (const std::optional<int64_t> due = snapshotSchedule_.Due())
            snapshotTimer_.start(int(std::max<int64_t>(*due - SteadyMs(), 0)));
        return;
    }
    // Saved, or undone back to the save: the file holds the work.
    snapshotSchedule_.Taken();
    snapshotTimer_.stop();
    ++snapshotGeneration_;
    recoverySession_.RemoveSnapshot();
    if (!writing_)
        snapshotCopy_.reset(); // no copy is kept for a saved stage
    // Restored work stays until a snapshot holds it or the editor ends cleanly: a load over it
    // also makes the stage unchanged, and then the work is only in the history.
}

void TForm1::TakeSnapshot()
{
    if (writing_) {
        snapshotWaits_ = true; // the one being written ends first
        return;
    }
    const QString file = recoverySession_.SnapshotFile();
    if (file.isEmpty())
        return;
    // The window's part is the copy; the bytes are made and written beside it. The copy goes into
    // the last one's memory, so that it costs no more than copying.
    try {
        if (!snapshotCopy_) {
            CheckMemoryForStage(StageWidth, StageHeight);
            snapshotCopy_ = std::make_unique<TSnapshot>();
        }
        TSnapshot& copy = *snapshotCopy_;
        copy.stage.width = StageWidth;
        copy.stage.height = StageHeight;
        copy.stage.back = MapBack;
        copy.stage.fore = MapFore;
        copy.stage.hit = MapHit;
        copy.sheet = MapChipBmp ? *MapChipBmp : TBitmap();
        copy.stageFile = currentFile_;
        copy.viewX = ViewPosX;
        copy.viewY = ViewPosY;
        copy.editLayer = RadioEdit->ItemIndex();
        copy.takenAt = QDateTime::currentMSecsSinceEpoch();
    } catch (const std::bad_alloc&) {
        snapshotCopy_.reset();
        return; // no memory for the copy: the next change tries again
    }
    snapshotSchedule_.Taken();
    writing_ = TWrite{++writeSerial_, snapshotGeneration_};
    // The window leaves the copy alone until the writer is done.
    snapshotWriter_.Start([this, file, serial = writeSerial_, &copy = *snapshotCopy_] {
        try {
            SaveSnapshotFile(file, copy);
        } catch (...) {
            // A full disk or no memory: the snapshot before stays, the next change tries again.
        }
        QMetaObject::invokeMethod(
            this, [this, serial] { SnapshotWritten(serial); }, Qt::QueuedConnection);
    });
}

void TForm1::SnapshotWritten(int serial)
{
    if (!writing_ || writing_->serial != serial)
        return; // finished already by FinishSnapshot
    snapshotWriter_.Wait();
    const int generation = writing_->generation;
    writing_.reset();
    if (generation != snapshotGeneration_) {
        recoverySession_.RemoveSnapshot(); // the stage was saved while it was written
        snapshotCopy_.reset();
    } else {
        for (TDeadSession& session : restored_)
            RemoveSession(session); // its work is in this editor's snapshot now
        restored_.clear();
    }
    if (snapshotWaits_) {
        snapshotWaits_ = false;
        if (snapshotSchedule_.Due())
            TakeSnapshot();
    }
}

void TForm1::FinishSnapshot()
{
    // The queued call of the writer then finds it finished and does nothing.
    if (writing_)
        SnapshotWritten(writing_->serial);
}

void TForm1::SnapshotBeforeExit()
{
    if (!recoveryOn_)
        return;
    FinishSnapshot(); // which may begin one that came due while it was written
    if (!writing_ && snapshotSchedule_.Due())
        TakeSnapshot();
    FinishSnapshot();
}

void TForm1::OfferRecovery()
{
    if (!recoveryOn_)
        return;
    deadSessions_ = ClaimDeadSessions(QDateTime::currentDateTime());
    if (!deadSessions_.empty() && AskYesNo(WindowMessage::OfferRecovery) == TAnswer::Yes)
        RestoreSession(0);
}

void TForm1::ChooseSessionToRestore()
{
    std::vector<TDeadSession> more = ClaimDeadSessions(QDateTime::currentDateTime());
    for (TDeadSession& session : more)
        deadSessions_.push_back(std::move(session));
    SortNewestFirst(deadSessions_);
    if (deadSessions_.empty()) {
        ShowMessage(WindowMessage::NothingToRestore);
        return;
    }
    QStringList items;
    for (const TDeadSession& session : deadSessions_)
        items << QStringLiteral("%1  %2  (%3 x %4)")
                     .arg(session.takenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         session.stageFile.isEmpty() ? QStringLiteral("（名前なし）")
                                                     : QFileInfo(session.stageFile).fileName())
                     .arg(session.width)
                     .arg(session.height);
    if (const std::optional<int> chosen =
            AskChoice(QStringLiteral("以前の作業を復元"), QStringLiteral("復元する作業:"), items))
        RestoreSession(size_t(*chosen));
}

bool TForm1::RestoreSession(size_t index)
{
    if (index >= deadSessions_.size())
        return false;
    std::optional<TSnapshot> snapshot = LoadSnapshotFile(SnapshotFileIn(deadSessions_[index].folder));
    if (!snapshot) {
        // Gone or damaged since it was listed: nothing to restore from it.
        RemoveSession(deadSessions_[index]);
        deadSessions_.erase(deadSessions_.begin() + ptrdiff_t(index));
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
    SetCurrentFile(snapshot->stageFile);
    const bool viewFits = ViewFitsStage(snapshot->viewX, snapshot->viewY);
    PutViewAtScreen(viewFits ? snapshot->viewX : 0, viewFits ? snapshot->viewY : 0);
    if (snapshot->editLayer >= LayerBack && snapshot->editLayer <= LayerHit)
        RadioEdit->SetItemIndex(snapshot->editLayer);
    restored_.push_back(std::move(deadSessions_[index]));
    deadSessions_.erase(deadSessions_.begin() + ptrdiff_t(index));
    // Unsaved work: it is in no file, and the next snapshot takes it over.
    StageHistory().MarkUnsaved();
    ShowNewStage();
    MapChipLine();
    return true;
}
