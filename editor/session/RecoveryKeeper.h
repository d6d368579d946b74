#pragma once
// Keeping the work for recovery while the editor runs: follows the stage's history, takes a
// snapshot when the schedule says one is due and writes it on a thread of its own, tries a
// failed one again, and keeps the sessions of other editors that ended without saving (the dead
// ones found, the restored ones until a snapshot of this editor holds their work). What the user
// sees of it, and the editing state only the window knows, go through the window as its host.
#include "editor/session/Recovery.h"
#include "platform/BackgroundThread.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What the keeper needs of the window it keeps the work of.
class TRecoveryHost {
public:
    // The editing state that is the window's own: the stage file's name (empty when none), the
    // edit layer, the rules.
    virtual QString StageFileToKeep() const = 0;
    virtual int EditLayerToKeep() const = 0;
    // The auto-tiling rules in force as their file holds them; empty without rules.
    virtual QByteArray RulesToKeep() const = 0;
    // Snapshots failed for a reason (the system's words for an errno) not told before.
    virtual void TellSnapshotFailed(const QString& reason) = 0;
    // Snapshots are failing, or write again: the window shows it until they do.
    virtual void ShowSnapshotsFailing(bool failing) = 0;
    // Runs the timer's snapshot as the window runs an event handler: what escapes it is shown.
    virtual void RunSnapshotHandler(const std::function<void()>& handler) = 0;

protected:
    ~TRecoveryHost() = default;
};

class TRecoveryKeeper {
public:
    // Listens to the stage's history from here on; keeps nothing when recovery is turned off in
    // the settings.
    explicit TRecoveryKeeper(TRecoveryHost& host);
    // Ends as End() does, if nothing did before.
    ~TRecoveryKeeper();
    TRecoveryKeeper(const TRecoveryKeeper&) = delete;
    TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

    bool On() const { return on_; }
    const TRecoverySession& Session() const { return session_; }

    // Copies the editing state and writes it on the writer's thread; the timer calls it. The
    // copy's memory is made on that thread first when the copy has none of the stage's size.
    void TakeSnapshot();
    // Waits for the snapshot under way (and the write that follows a copy's sizing) and finishes
    // it as its queued call would (tests, exit).
    void FinishSnapshot();
    // A file was written: a snapshot that failed for want of space is tried again at once.
    void SnapshotMayBeWrittenAgain();
    // The work is saved or let go (the window closes): no snapshot of it starts any more.
    void StopSnapshots();
    // A clean end: no snapshot starts, the one under way ends, and restored work the user did not
    // keep goes; this editor's own folder goes with the keeper.
    void End();
    // The process ends without the window (exit() when the display goes away): the changes no
    // snapshot holds yet are written on the calling thread, and the host shows nothing any more.
    void SnapshotBeforeExit();

    // The sessions of editors that ended without saving their work, newest first, held while
    // listed. FindDeadSessions adds those that died since the last look.
    const std::vector<TDeadSession>& DeadSessions() const { return deadSessions_; }
    void FindDeadSessions();
    // A listed session whose snapshot can no longer be read goes, folder and all.
    void DropDeadSession(size_t index);
    // A listed session's work is now the stage: it goes once a snapshot taken from here on
    // holds it, or once the work is saved or let go.
    void SessionRestored(size_t index);
    // Restored, and neither saved nor let go since.
    bool WorkRestored() const { return workRestored_; }

private:
    void FollowHistory();
    // Starts the timer for the next snapshot due.
    void ScheduleSnapshot();
    bool CopyFitsStage() const;
    enum class TJob { SizeCopy, Write };
    void StartJob(TJob job, std::function<void()> work);
    // The window's thread's part once the writer's job `serial` is done.
    void JobDone(int serial);
    void SnapshotSucceeded(int serial);
    // A snapshot could not be made or written (error: an errno): tried again later, and told.
    void SnapshotFailed(int error);

    TRecoveryHost& host_;
    bool on_ = true;
    // No snapshot job starts any more.
    bool closing_ = false;
    bool ended_ = false;
    int historyListener_ = 0;
    TRecoverySession session_;
    TSnapshotSchedule schedule_;
    // Also the receiver of the writer's queued calls: declared before the writer, it outlives
    // every call the writer makes.
    QTimer timer_;
    // Counts the times the stage became saved: a snapshot begun before that is not wanted.
    int generation_ = 0;
    struct TWrite {
        int serial;
        int generation;
        TJob job;
    };
    std::optional<TWrite> writing_; // the job under way
    // The copy the snapshots are made from, kept while the stage is changed: each snapshot copies
    // into the memory of the one before instead of faulting in fresh pages. It outlives the
    // writer below, which reads it until it is joined.
    std::unique_ptr<TSnapshot> copy_;
    TBackgroundThread writer_;
    // How the last job ended (an errno, 0 for done): set by the writer, read after it is waited for.
    int jobFailure_ = 0;
    int writeSerial_ = 0;
    bool snapshotWaits_ = false; // came due while another was being written
    bool failing_ = false;
    bool processEnding_ = false; // the process ends without the window: the host shows nothing
    std::set<int> failuresTold_;
    std::vector<TDeadSession> deadSessions_;
    // Restored work, removed once a snapshot of this editor holds it (one whose serial is at
    // least heldFromSerial), once it is saved or let go by an answer, or at a clean end.
    struct TRestored {
        TDeadSession session;
        int heldFromSerial;
    };
    std::vector<TRestored> restored_;
    bool workRestored_ = false;
};
