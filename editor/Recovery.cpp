/*
 * Gives an editor session a private folder for its stage snapshot and finds the folders left by
 * sessions that never cleaned up. SnapshotFile makes the folder and takes its lock on first use;
 * the session's destructor deletes the folder again. ClaimDeadSessions tries the lock in the
 * folders it finds: one it can take has no running owner. That lock then travels with the claimed
 * session, so that two editors do not offer the same work.
 */
#include "editor/Recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared with daysTo, which counts midnights: a snapshot from the 1st is still kept on the 8th
// and dropped on the 9th.
constexpr int KeptDays = 7;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

void RemoveFolder(const QString& folder) { QDir(folder).removeRecursively(); }

// Folders that hold the user's unsaved work are the user's alone.
bool MakePrivateFolder(const QString& path) { return ::mkdir(Native(path), 0700) == 0; }

} // namespace

TSessionLock::TSessionLock(const QString& folder, bool create)
{
    // O_CLOEXEC keeps a program started by the editor from inheriting the descriptor, which would
    // hold the lock after the editor has ended.
    const int fd = ::open(Native(folder + QStringLiteral("/lock")), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

void TSessionLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TSnapshotSchedule::Changed(int64_t now)
{
    if (!firstPending_)
        firstPending_ = now;
    lastChange_ = now;
}

std::optional<int64_t> TSnapshotSchedule::Due() const
{
    if (!firstPending_)
        return std::nullopt;
    // Each change moves the first time on, but the second stays put, so steady editing cannot put
    // a snapshot off for ever. Were QuietMs 2000 and LongestMs 10000, changes at 0 and 9000 would
    // give min(11000, 10000) = 10000.
    return std::min(lastChange_ + QuietMs, *firstPending_ + LongestMs);
}

QString RecoveryFolder()
{
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // An unset variable gives an empty path, which is not absolute, so it takes the default just
    // as a relative one does.
    const QString base = QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/ruzev4/recovery");
}

QString SnapshotFileIn(const QString& folder) { return folder + QStringLiteral("/stage.snapshot"); }

TRecoverySession::~TRecoverySession()
{
    if (!folder_.isEmpty())
        RemoveFolder(folder_); // the lock goes after
}

QString TRecoverySession::SnapshotFile()
{
    if (folder_.isEmpty()) {
        const QString root = RecoveryFolder();
        QDir().mkpath(QFileInfo(root).path());
        // Made apart from its parents to get mode 0700. It fails when the folder is there already,
        // which is fine; a root that is really missing makes the next mkdir fail.
        MakePrivateFolder(root);
        // A name no other session has: the time, the process and a random part.
        const QString name = QStringLiteral("%1-%2-%3")
                                 .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        const QString folder = root + u'/' + name;
        if (!MakePrivateFolder(folder))
            return {};
        lock_ = TSessionLock(folder, true);
        if (!lock_.Held()) {
            RemoveFolder(folder);
            return {};
        }
        // Set only once the lock is held: after a failure it stays empty, so the next call tries
        // again and the destructor removes nothing.
        folder_ = folder;
    }
    return SnapshotFileIn(folder_);
}

void TRecoverySession::RemoveSnapshot()
{
    if (!folder_.isEmpty())
        QFile::remove(SnapshotFileIn(folder_));
}

std::vector<TDeadSession> ClaimDeadSessions(const QDateTime& now)
{
    std::vector<TDeadSession> sessions;
    const QDir root(RecoveryFolder());
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink())
            continue; // not one of ours
        const QString folder = entry.absoluteFilePath();
        TSessionLock lock(folder, false);
        if (!lock.Held()) {
            // A running editor's, or a folder without a lock file: a session that is being made,
            // or was cleaned up but for its folder. Only the latter is old.
            if (!QFile::exists(folder + QStringLiteral("/lock")) && entry.lastModified().daysTo(now) > KeptDays)
                RemoveFolder(folder);
            continue;
        }
        TDeadSession session{folder, {}, {}, 0, 0, std::move(lock)};
        const QFileInfo file(SnapshotFileIn(folder));
        std::optional<TSnapshot> snapshot;
        // A snapshot that is missing, too old or not loadable leaves the optional empty, and the
        // folder goes.
        if (file.exists() && file.lastModified().daysTo(now) <= KeptDays)
            snapshot = LoadSnapshotFile(file.absoluteFilePath());
        if (!snapshot) {
            RemoveSession(session);
            continue;
        }
        session.takenAt = QDateTime::fromMSecsSinceEpoch(snapshot->takenAt);
        session.stageFile = snapshot->stageFile;
        session.width = snapshot->stage.width;
        session.height = snapshot->stage.height;
        sessions.push_back(std::move(session));
    }
    SortNewestFirst(sessions);
    return sessions;
}

void SortNewestFirst(std::vector<TDeadSession>& sessions)
{
    std::sort(sessions.begin(), sessions.end(), [](const auto& a, const auto& b) { return a.takenAt > b.takenAt; });
}

void RemoveSession(TDeadSession& session)
{
    // The folder goes while the lock is still held; flock belongs to the open file, so deleting
    // the lock file's name does not free it.
    RemoveFolder(session.folder);
    session.lock.Release();
}
