// Keeping the work for recovery while the stage is changed, and offering it back after an editor
// ended without saving it.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "editor/Settings.h"
#include "platform/Errors.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Why a snapshot job failed, as an errno: the kind of failure the user is told of once.
int FailureOf(const std::function<void()>& job)
{
    try {
        job();
        return 0;
    } catch (const EPlatformError& error) {
        return error.SystemError() ? error.SystemError() : EIO;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    } catch (...) {
        return EIO;
    }
}

} // namespace

void TForm1::RecoveryFollowsHistory()
{
    if (!recoveryOn_)
        return;
    if (StageHistory().Changed()) {
        snapshotSchedule_.Changed(SteadyMs());
        ScheduleSnapshot();
        return;
    }
    // Saved, or undone back to the save: the file holds the work.
    snapshotSchedule_.Taken();
    snapshotTimer_.stop();
    ++snapshotGeneration_;
    recoverySession_.RemoveSnapshot();
    if (!writing_)
        snapshotCopy_.reset(); // no copy is kept for a saved stage
    // Restored work goes once it is saved or the user has let it go by an answer (a load over
    // it asks first); until then a snapshot of this editor must hold it before it goes.
    workRestored_ = false;
    for (TRestored& restored : restored_)
        RemoveSession(restored.session);
    restored_.clear();
}

void TForm1::ScheduleSnapshot()
{
    if (const std::optional<int64_t> due = snapshotSchedule_.Due())
        snapshotTimer_.start(int(std::max<int64_t>(*due - SteadyMs(), 0)));
}

void TForm1::SnapshotMayBeWrittenAgain()
{
    snapshotSchedule_.MayWriteAgain();
    if (snapshotFailing_ && StageHistory().Changed())
        ScheduleSnapshot();
}

bool TForm1::SnapshotCopyFitsStage() const
{
    if (!snapshotCopy_)
        return false;
    const TStageLayers& copy = snapshotCopy_->stage;
    const int32_t columns = ColumnsOf(StageWidth), rows = RowsOf(StageHeight);
    const auto fits = [&](const auto& layer) { return layer.Columns() == columns && layer.Rows() == rows; };
    return fits(copy.back) && fits(copy.fore) && fits(copy.hit);
}

void TForm1::TakeSnapshot()
{
    if (closing_)
        return;
    if (writing_) {
        snapshotWaits_ = true; // the one under way ends first
        return;
    }
    const QString file = recoverySession_.SnapshotFile();
    if (file.isEmpty()) {
        SnapshotFailed(recoverySession_.Error() ? recoverySession_.Error() : EIO);
        return;
    }
    if (!SnapshotCopyFitsStage()) {
        // The copy's memory is looked for, made and touched on the writer's thread, and the copy
        // is taken once it is there: the window's part is then only the copy, into memory in use.
        if (!snapshotCopy_)
            snapshotCopy_ = std::make_unique<TSnapshot>();
        StartSnapshotJob(
            TSnapshotJob::SizeCopy, [&copy = snapshotCopy_->stage, width = StageWidth, height = StageHeight] {
                copy = TStageLayers(); // the old size's memory goes first
                CheckMemoryForStage(width, height);
                const int32_t columns = ColumnsOf(width), rows = RowsOf(height);
                copy.back = TChipLayer(columns, rows, ChipNone);
                copy.fore = TChipLayer(columns, rows, ChipNone);
                copy.hit = THitLayer(columns, rows, HitNone);
            });
        return;
    }
    const int failure = FailureOf([&] {
        TSnapshot& copy = *snapshotCopy_;
        copy.stage.width = StageWidth;
        copy.stage.height = StageHeight;
        copy.stage.back = MapBack; // into the memory the copy has: same sizes
        copy.stage.fore = MapFore;
        copy.stage.hit = MapHit;
        copy.sheet = MapChipBmp ? *MapChipBmp : TBitmap();
        copy.stageFile = currentFile_;
        copy.viewX = ViewPosX;
        copy.viewY = ViewPosY;
        copy.editLayer = RadioEdit->ItemIndex();
        copy.takenAt = QDateTime::currentMSecsSinceEpoch();
    });
    if (failure) {
        snapshotCopy_.reset();
        SnapshotFailed(failure);
        return;
    }
    snapshotSchedule_.Taken();
    // The window leaves the copy alone until the writer is done.
    StartSnapshotJob(TSnapshotJob::Write, [file, folder = recoverySession_.Folder(), &copy = *snapshotCopy_] {
        SaveSnapshotFile(file, copy);
        SetSnapshotSequenceIn(folder, NextSnapshotSequence());
    });
}

void TForm1::StartSnapshotJob(TSnapshotJob job, std::function<void()> work)
{
    writing_ = TWrite{++writeSerial_, snapshotGeneration_, job};
    snapshotWriter_.Start([this, serial = writeSerial_, work = std::move(work)] {
        snapshotJobFailure_ = FailureOf(work);
        QMetaObject::invokeMethod(
            this, [this, serial] { SnapshotWritten(serial); }, Qt::QueuedConnection);
    });
}

void TForm1::SnapshotWritten(int serial)
{
    if (!writing_ || writing_->serial != serial)
        return; // finished already by FinishSnapshot
    snapshotWriter_.Wait(); // the job's failure is its to read from here on
    const TWrite done = *writing_;
    writing_.reset();
    const int failure = snapshotJobFailure_;
    if (done.generation != snapshotGeneration_) {
        // The stage was saved meanwhile: what the job made is not wanted.
        recoverySession_.RemoveSnapshot();
        snapshotCopy_.reset();
    } else if (failure) {
        if (done.job == TSnapshotJob::SizeCopy)
            snapshotCopy_.reset();
        SnapshotFailed(failure);
    } else if (done.job == TSnapshotJob::SizeCopy) {
        TakeSnapshot(); // the copy has its memory now
        return;
    } else {
        SnapshotSucceeded(done.serial);
    }
    if (snapshotWaits_) {
        snapshotWaits_ = false;
        if (snapshotSchedule_.Due() && !snapshotFailing_)
            TakeSnapshot();
    }
}

void TForm1::SnapshotSucceeded(int serial)
{
    // Restored before the copy was taken: its work is in this editor's snapshot now.
    std::erase_if(restored_, [serial](TRestored& restored) {
        if (restored.heldFromSerial > serial)
            return false;
        RemoveSession(restored.session);
        return true;
    });
    snapshotFailing_ = false;
    MenuAutosaveFailed->setVisible(false);
}

void TForm1::SnapshotFailed(int error)
{
    snapshotSchedule_.Failed(SteadyMs());
    ScheduleSnapshot();
    snapshotFailing_ = true;
    if (processEnding_)
        return;
    MenuAutosaveFailed->setVisible(true);
    // Told once for each kind of failure; afterwards the 表示 menu's line says it.
    if (snapshotFailuresTold_.insert(error).second)
        ShowMessage(WindowMessage::AutosaveFailed(qt_error_string(error)));
}

void TForm1::FinishSnapshot()
{
    // The queued call of the writer then finds it finished and does nothing. A copy that was
    // being sized goes on to be taken and written, so that this waits for that write too.
    while (writing_)
        SnapshotWritten(writing_->serial);
}

void TForm1::SnapshotBeforeExit()
{
    if (!recoveryOn_)
        return;
    processEnding_ = true; // nothing is shown any more: the display may be gone
    FinishSnapshot();
    if (snapshotSchedule_.Due()) {
        TakeSnapshot();
        FinishSnapshot();
    }
}

void TForm1::OfferRecovery()
{
    if (!recoveryOn_)
        return;
    deadSessions_ = ClaimDeadSessions(QDateTime::currentDateTime());
    if (deadSessions_.size() > 1) {
        ChooseSessionToRestore();
        return;
    }
    if (deadSessions_.empty())
        return;
    // Too little memory to read it now: the work waits for the menu, and the user is told.
    if (!MemoryFitsSnapshot(deadSessions_.front().bytes)) {
        ShowMessage(WindowMessage::RecoveryNeedsMemory);
        return;
    }
    if (AskYesNo(WindowMessage::OfferRecovery) == TAnswer::Yes)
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
    std::optional<TSnapshot> snapshot;
    try {
        snapshot = LoadSnapshotFile(SnapshotFileIn(deadSessions_[index].folder));
    } catch (const std::bad_alloc&) {
        // The work is whole on disk: it waits until memory allows.
        ShowMessage(WindowMessage::RecoveryNeedsMemory);
        return false;
    }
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
    if (LayerIdOf(snapshot->editLayer))
        RadioEdit->SetItemIndex(snapshot->editLayer);
    // A snapshot copied before now does not hold it.
    restored_.push_back({std::move(deadSessions_[index]), writeSerial_ + 1});
    deadSessions_.erase(deadSessions_.begin() + ptrdiff_t(index));
    // Unsaved work: it is in no file, and the next snapshot takes it over.
    StageHistory().MarkUnsaved();
    workRestored_ = true;
    ShowNewStage();
    MapChipLine();
    return true;
}

bool TForm1::RestoredWorkMayGo() { return !workRestored_ || UnsavedWorkMayGo(); }
