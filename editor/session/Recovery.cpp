/*
 * Works out when a snapshot is due and manages the session folders on disk, with their lock,
 * snapshot and sequence files. SnapshotFile makes and locks this editor's folder on first use, and
 * the destructor removes it. ClaimDeadSessions tries the lock of each folder left behind; one it
 * gets moves into the TDeadSession, which holds it until RemoveSession or its own end. The counter
 * in the recovery folder gives the numbers those sessions are sorted by.
 */
#include "editor/session/Recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int KeptDays = 7;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

void RemoveFolder(const QString& folder) { QDir(folder).removeRecursively(); }

// Folders that hold the user's unsaved work are the user's alone.
bool MakePrivateFolder(const QString& path) { return ::mkdir(Native(path), 0700) == 0; }

// The path is the user's own and nobody else may write it: anything else in the recovery folder
// was put there by someone else, and is neither read nor removed.
bool UsersAlone(const QString& path)
{
    struct stat status { };
    // lstat judges a link itself, not its target. A path that does not exist gives false, so
    // ClaimDeadSessions asks exists() before it checks the lock and snapshot files.
    return ::lstat(Native(path), &status) == 0 && !S_ISLNK(status.st_mode) && status.st_uid == ::geteuid() &&
        (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString SequenceFileIn(const QString& folder) { return folder + QStringLiteral("/sequence"); }

} // namespace

TSessionLock::TSessionLock(const QString& folder, bool create)
{
    // O_CLOEXEC matters to the lock: a flock lasts while any copy of the descriptor is open, so a
    // program started by the editor could otherwise keep the session locked after the editor
    // ended.
    const int fd = ::open(
        Native(folder + QStringLiteral("/lock")), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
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
    // Changes at 0 and 3000 give min(5000, 10000) = 5000; if they go on until 9000, min(11000,
    // 10000) = 10000. A failure at 10000 then moves the time to 20000.
    const int64_t due = std::min(lastChange_ + QuietMs, *firstPending_ + LongestMs);
    return notBefore_ ? std::max(due, *notBefore_) : due;
}

void TSnapshotSchedule::Failed(int64_t now)
{
    // Taken() may have cleared the pending change when the copy was made, so it is put back as of
    // now; a change that came during the write keeps its earlier time.
    if (!firstPending_)
        firstPending_ = lastChange_ = now;
    notBefore_ = now + RetryMs;
}

QString RecoveryFolder()
{
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // An unset, empty or relative XDG_STATE_HOME is passed over.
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
        // The result is not looked at: the folder usually exists already, and a real failure shows
        // when the session folder is made in it.
        MakePrivateFolder(root);
        // A name no other session has: the time, the process and a random part.
        const QString name = QStringLiteral("%1-%2-%3")
                                 .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        const QString folder = root + u'/' + name;
        if (!MakePrivateFolder(folder)) {
            error_ = errno;
            return {};
        }
        lock_ = TSessionLock(folder, true);
        if (!lock_.Held()) {
            error_ = errno;
            RemoveFolder(folder);
            return {};
        }
        // Set only once the lock is held, so after a failure the next call starts again with a new
        // name.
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
        const QString folder = entry.absoluteFilePath();
        const QString lockFile = folder + QStringLiteral("/lock");
        const QString snapshotFile = SnapshotFileIn(folder);
        if (!UsersAlone(folder) || (QFile::exists(lockFile) && !UsersAlone(lockFile)) ||
            (QFile::exists(snapshotFile) && !UsersAlone(snapshotFile)))
            continue; // not one of ours
        // Opened without creating: a lock file made here could take the lock from an editor that
        // has made its folder but not yet locked it.
        TSessionLock lock(folder, false);
        if (!lock.Held()) {
            // A running editor's, or a folder without a lock file: a session that is being made,
            // or was cleaned up but for its folder. Only the latter is old.
            if (!QFile::exists(lockFile) && entry.lastModified().daysTo(now) > KeptDays)
                RemoveFolder(folder);
            continue;
        }
        TDeadSession session{folder, {}, {}, 0, 0, 0, SnapshotSequenceIn(folder), std::move(lock)};
        const QFileInfo file(snapshotFile);
        std::optional<TSnapshotSummary> summary;
        // daysTo counts midnights, not spans of 24 hours: a file of the 1st is still read late on
        // the 8th and goes on the 9th. No summary, for age or content, means removal below.
        if (file.exists() && file.lastModified().daysTo(now) <= KeptDays)
            summary = ReadSnapshotSummary(snapshotFile);
        if (!summary) {
            RemoveSession(session);
            continue;
        }
        session.takenAt = QDateTime::fromMSecsSinceEpoch(summary->takenAt);
        session.stageFile = summary->stageFile;
        session.width = summary->width;
        session.height = summary->height;
        session.bytes = summary->bytes;
        sessions.push_back(std::move(session));
    }
    SortNewestFirst(sessions);
    return sessions;
}

void SortNewestFirst(std::vector<TDeadSession>& sessions)
{
    std::sort(sessions.begin(), sessions.end(), [](const auto& a, const auto& b) {
        // Sessions without a number have 0 and come after the numbered ones: 5, 0, 7 become 7, 5,
        // 0.
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.takenAt > b.takenAt;
    });
}

void RemoveSession(TDeadSession& session)
{
    // The folder goes while the lock is still held, so no other editor can claim it half removed.
    RemoveFolder(session.folder);
    session.lock.Release();
}

int64_t NextSnapshotSequence()
{
    const QString root = RecoveryFolder();
    if (!UsersAlone(root))
        return 0;
    const int fd = ::open(Native(root + QStringLiteral("/sequence")), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    // Editors that write at the same moment take their numbers one after the other.
    int64_t next = 0;
    // Waits for its turn, unlike the session lock, since the holder needs it only for this short
    // read and write.
    if (::flock(fd, LOCK_EX) == 0) {
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        // An empty, newly made file gives 1, and "41" gives 42. Reading at most 31 bytes into the
        // zeroed array leaves the end mark strtoll needs.
        next = (got > 0 ? std::strtoll(text, nullptr, 10) : 0) + 1;
        const QByteArray written = QByteArray::number(qlonglong(next));
        if (::pwrite(fd, written.constData(), size_t(written.size()), 0) != written.size() ||
            ::ftruncate(fd, written.size()) != 0)
            next = 0;
    }
    ::close(fd); // lets go of the lock
    return next;
}

void SetSnapshotSequenceIn(const QString& folder, int64_t sequence)
{
    QFile file(SequenceFileIn(folder));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(qlonglong(sequence)));
}

int64_t SnapshotSequenceIn(const QString& folder)
{
    const QString path = SequenceFileIn(folder);
    QFile file(path);
    if (!UsersAlone(path) || !file.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number also gives 0, the same as no sequence file.
    return file.read(32).trimmed().toLongLong();
}
