#include "editor/session/RecoveryKeeper.h"

#include "editor/session/Settings.h"
#include "platform/Errors.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageLayers.h"

#include <QDateTime>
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

TRecoveryKeeper::TRecoveryKeeper(TRecoveryHost& host)
    : host_(host), on_(TSettings().value(QStringLiteral("recovery/enabled"), true).toBool())
{
    timer_.setSingleShot(true);
    QObject::connect(
        &timer_, &QTimer::timeout, &timer_, [this] { host_.RunSnapshotHandler([this] { TakeSnapshot(); }); });
    historyListener_ = StageHistory().Listen([this] { FollowHistory(); });
    FollowHistory();
}

TRecoveryKeeper::~TRecoveryKeeper() { End(); }

void TRecoveryKeeper::End()
{
    if (ended_)
        return;
    ended_ = true;
    StageHistory().StopListening(historyListener_);
    StopSnapshots();
    FinishSnapshot();
    for (TRestored& restored : restored_)
        RemoveSession(restored.session);
}

void TRecoveryKeeper::StopSnapshots()
{
    closing_ = true;
    timer_.stop();
}

void TRecoveryKeeper::FollowHistory()
{
    if (!on_)
        return;
    if (StageHistory().Changed()) {
        schedule_.Changed(SteadyMs());
        ScheduleSnapshot();
        return;
    }
    // Saved, or undone back to the save: the file holds the work.
    schedule_.Taken();
    timer_.stop();
    ++generation_;
    session_.RemoveSnapshot();
    if (!writing_)
        copy_.reset(); // no copy is kept for a saved stage
    // Restored work goes once it is saved or the user has let it go by an answer (a load over
    // it asks first); until then a snapshot of this editor must hold it before it goes.
    workRestored_ = false;
    for (TRestored& restored : restored_)
        RemoveSession(restored.session);
    restored_.clear();
}

void TRecoveryKeeper::ScheduleSnapshot()
{
    if (const std::optional<int64_t> due = schedule_.Due())
        timer_.start(int(std::max<int64_t>(*due - SteadyMs(), 0)));
}

void TRecoveryKeeper::SnapshotMayBeWrittenAgain()
{
    schedule_.MayWriteAgain();
    if (failing_ && StageHistory().Changed())
        ScheduleSnapshot();
}

bool TRecoveryKeeper::CopyFitsStage() const
{
    if (!copy_)
        return false;
    const TStageLayers& copy = copy_->stage;
    const int32_t columns = ColumnsOf(StageWidth), rows = RowsOf(StageHeight);
    const auto fits = [&](const auto& layer) { return layer.Columns() == columns && layer.Rows() == rows; };
    return fits(copy.back) && fits(copy.fore) && fits(copy.hit);
}

void TRecoveryKeeper::TakeSnapshot()
{
    if (closing_)
        return;
    if (writing_) {
        snapshotWaits_ = true; // the one under way ends first
        return;
    }
    const QString file = session_.SnapshotFile();
    if (file.isEmpty()) {
        SnapshotFailed(session_.Error() ? session_.Error() : EIO);
        return;
    }
    if (!CopyFitsStage()) {
        // The copy's memory is looked for, made and touched on the writer's thread, and the copy
        // is taken once it is there: the window's part is then only the copy, into memory in use.
        if (!copy_)
            copy_ = std::make_unique<TSnapshot>();
        StartJob(TJob::SizeCopy, [&copy = copy_->stage, width = StageWidth, height = StageHeight] {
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
        TSnapshot& copy = *copy_;
        copy.stage.width = StageWidth;
        copy.stage.height = StageHeight;
        copy.stage.back = MapBack; // into the memory the copy has: same sizes
        copy.stage.fore = MapFore;
        copy.stage.hit = MapHit;
        copy.sheet = MapChipBmp ? *MapChipBmp : TBitmap();
        copy.stageFile = host_.StageFileToKeep();
        copy.viewX = ViewPosX;
        copy.viewY = ViewPosY;
        copy.editLayer = host_.EditLayerToKeep();
        copy.rules = host_.RulesToKeep();
        copy.takenAt = QDateTime::currentMSecsSinceEpoch();
    });
    if (failure) {
        copy_.reset();
        SnapshotFailed(failure);
        return;
    }
    schedule_.Taken();
    // The copy is left alone until the writer is done.
    StartJob(TJob::Write, [file, folder = session_.Folder(), &copy = *copy_] {
        SaveSnapshotFile(file, copy);
        SetSnapshotSequenceIn(folder, NextSnapshotSequence());
    });
}

void TRecoveryKeeper::StartJob(TJob job, std::function<void()> work)
{
    writing_ = TWrite{++writeSerial_, generation_, job};
    writer_.Start([this, serial = writeSerial_, work = std::move(work)] {
        jobFailure_ = FailureOf(work);
        QMetaObject::invokeMethod(
            &timer_, [this, serial] { JobDone(serial); }, Qt::QueuedConnection);
    });
}

void TRecoveryKeeper::JobDone(int serial)
{
    if (!writing_ || writing_->serial != serial)
        return; // finished already by FinishSnapshot
    writer_.Wait(); // the job's failure is ours to read from here on
    const TWrite done = *writing_;
    writing_.reset();
    const int failure = jobFailure_;
    if (done.generation != generation_) {
        // The stage was saved meanwhile: what the job made is not wanted.
        session_.RemoveSnapshot();
        copy_.reset();
    } else if (failure) {
        if (done.job == TJob::SizeCopy)
            copy_.reset();
        SnapshotFailed(failure);
    } else if (done.job == TJob::SizeCopy) {
        TakeSnapshot(); // the copy has its memory now
        return;
    } else {
        SnapshotSucceeded(done.serial);
    }
    if (snapshotWaits_) {
        snapshotWaits_ = false;
        if (schedule_.Due() && !failing_)
            TakeSnapshot();
    }
}

void TRecoveryKeeper::SnapshotSucceeded(int serial)
{
    // Restored before the copy was taken: its work is in this editor's snapshot now.
    std::erase_if(restored_, [serial](TRestored& restored) {
        if (restored.heldFromSerial > serial)
            return false;
        RemoveSession(restored.session);
        return true;
    });
    failing_ = false;
    host_.ShowSnapshotsFailing(false);
}

void TRecoveryKeeper::SnapshotFailed(int error)
{
    schedule_.Failed(SteadyMs());
    ScheduleSnapshot();
    failing_ = true;
    if (processEnding_)
        return;
    host_.ShowSnapshotsFailing(true);
    // Told once for each kind of failure; afterwards the host's line says it.
    if (failuresTold_.insert(error).second)
        host_.TellSnapshotFailed(qt_error_string(error));
}

void TRecoveryKeeper::FinishSnapshot()
{
    // The queued call of the writer then finds it finished and does nothing. A copy that was
    // being sized goes on to be taken and written, so that this waits for that write too.
    while (writing_)
        JobDone(writing_->serial);
}

void TRecoveryKeeper::SnapshotBeforeExit()
{
    if (!on_)
        return;
    processEnding_ = true; // nothing is shown any more: the display may be gone
    FinishSnapshot();
    if (schedule_.Due()) {
        TakeSnapshot();
        FinishSnapshot();
    }
}

void TRecoveryKeeper::FindDeadSessions()
{
    std::vector<TDeadSession> more = ClaimDeadSessions(QDateTime::currentDateTime());
    for (TDeadSession& session : more)
        deadSessions_.push_back(std::move(session));
    SortNewestFirst(deadSessions_);
}

void TRecoveryKeeper::DropDeadSession(size_t index)
{
    RemoveSession(deadSessions_[index]);
    deadSessions_.erase(deadSessions_.begin() + ptrdiff_t(index));
}

void TRecoveryKeeper::SessionRestored(size_t index)
{
    // A snapshot copied before now does not hold it.
    restored_.push_back({std::move(deadSessions_[index]), writeSerial_ + 1});
    deadSessions_.erase(deadSessions_.begin() + ptrdiff_t(index));
    workRestored_ = true;
}
