#pragma once
// Keeping work for recovery: while the stage has unsaved changes a snapshot of the editing state
// (files/Snapshot) lies in a folder of this editor's own under the user's state folder
// ($XDG_STATE_HOME/ruzev4/recovery, by default ~/.local/state/ruzev4/recovery), never beside
// the user's files. A running editor holds a lock (flock) on a file in its folder, so a folder
// whose lock can be taken belongs to an editor that ended without cleaning up (a crash, a kill, a
// power cut), whatever process now has its number; that is the work the next start offers back.
#include "files/Snapshot.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// When the next snapshot is due: 2 s after the last change, and at the latest 10 s after the
// first change that no snapshot holds yet, so that work is never more than about 10 s behind.
// Times are milliseconds of any steady clock.
class TSnapshotSchedule {
public:
    static constexpr int64_t QuietMs = 2000;
    static constexpr int64_t LongestMs = 10000;

    static constexpr int64_t RetryMs = 10000;

    void Changed(int64_t now);
    // Nothing while every change is in a snapshot.
    std::optional<int64_t> Due() const;
    // A snapshot has taken the stage as it is now (or the stage needs none: it is saved).
    void Taken()
    {
        firstPending_.reset();
        notBefore_.reset();
    }
    // The snapshot taken could not be written: what it held is pending again, tried again
    // RetryMs from now (sooner changes do not hurry it: the disk is no emptier for them).
    void Failed(int64_t now);
    // Something may have mended the failure (a file was written): a pending snapshot is due
    // as if nothing had failed.
    void MayWriteAgain() { notBefore_.reset(); }

private:
    std::optional<int64_t> firstPending_;
    int64_t lastChange_ = 0;
    std::optional<int64_t> notBefore_;
};

// The folder that holds every session's folder.
QString RecoveryFolder();

// A session's lock, held while the object lives.
class TSessionLock {
public:
    TSessionLock() = default;
    // Takes the lock of the session in `folder`, making its lock file when `create`; not held when
    // another editor holds it or there is no lock file.
    TSessionLock(const QString& folder, bool create);
    ~TSessionLock() { Release(); }
    TSessionLock(TSessionLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) { }
    TSessionLock& operator=(TSessionLock&& other) noexcept
    {
        if (this != &other) {
            Release();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

// This editor's own session: its folder, made on first use, locked while the editor runs, and
// removed with everything in it when the editor ends cleanly.
class TRecoverySession {
public:
    TRecoverySession() = default;
    ~TRecoverySession();
    TRecoverySession(const TRecoverySession&) = delete;
    TRecoverySession& operator=(const TRecoverySession&) = delete;

    // The file the snapshot goes to; makes and locks the folder first. Empty when the folder
    // cannot be made (then no snapshot is kept).
    QString SnapshotFile();
    void RemoveSnapshot();
    const QString& Folder() const { return folder_; }
    // Why the folder could not be made (an errno) when SnapshotFile() gave nothing.
    int Error() const { return error_; }

private:
    QString folder_;
    TSessionLock lock_;
    int error_ = 0;
};

// A session that ended without cleaning up, and what its snapshot says of itself (its header,
// checked against the file's length). While this editor runs it holds the session's lock, so no
// editor started beside it offers the same work.
struct TDeadSession {
    QString folder;
    QDateTime takenAt;
    QString stageFile;
    int32_t width = 0, height = 0;
    qint64 bytes = 0; // the snapshot file's length
    // Where its last snapshot stands among every session's (SnapshotSequenceIn).
    int64_t sequence = 0;
    TSessionLock lock;
};

// The dead sessions, newest first. Sessions older than 7 days, and folders without a readable
// snapshot of this version (torn, empty, foreign, newer), are removed on the way. A folder, lock or
// snapshot that is not the user's own, or that others may write, is neither offered nor removed.
std::vector<TDeadSession> ClaimDeadSessions(const QDateTime& now);

// Newest first by their sequence, which only grows, so a clock set back does not reorder them;
// the time taken orders sessions without one.
void SortNewestFirst(std::vector<TDeadSession>& sessions);

// Snapshots are numbered in the order they are written, across every session, by a counter in
// the recovery folder that only grows: the next number, and the number of a session's last
// snapshot (0 when it has none or it cannot be read).
int64_t NextSnapshotSequence();
void SetSnapshotSequenceIn(const QString& folder, int64_t sequence);
int64_t SnapshotSequenceIn(const QString& folder);

// Removes a dead session's folder once its work is safe elsewhere, and lets go of its lock.
void RemoveSession(TDeadSession& session);

// The snapshot file in a session folder.
QString SnapshotFileIn(const QString& folder);
