#include "platform/FileWriter.h"

#include "platform/Errors.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <optional>
#include <pthread.h>
#include <utility>
#include <vector>

namespace {

// The longest chain of symbolic links followed, as the system's own limit.
constexpr int MaxLinks = 40;

// Temporary files are named ".ruzev4-save-XXXXXX" (six random letters): short whatever the
// target's name, so that every name the file system takes can be saved, and a pattern by which a
// later save finds the leftovers of a killed one.
constexpr char TemporaryPrefix[] = ".ruzev4-save-";
constexpr int RandomLetters = 6;

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray BaseNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray TemporaryStem(const QByteArray& target) { return FolderOf(target) + '/' + TemporaryPrefix; }

QByteArray RandomName(const QByteArray& stem)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = stem;
    for (int i = 0; i < RandomLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

// A name not there yet: where its chain of symbolic links ends (the name itself when it is no
// link), so that the link stays and the file is made where it leads. 0, or the errno that stops
// the chain (ELOOP for a loop).
int FollowDanglingLinks(const QByteArray& name, QByteArray& end)
{
    end = name;
    for (int depth = 0; depth <= MaxLinks; ++depth) {
        struct stat info { };
        if (::lstat(end.constData(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
            return EEXIST; // made meanwhile by someone else
        char link[PATH_MAX];
        const ssize_t size = ::readlink(end.constData(), link, sizeof link);
        if (size < 0)
            return errno;
        if (size == ssize_t(sizeof link))
            return ENAMETOOLONG;
        const QByteArray next(link, size);
        end = next.startsWith('/') ? next : FolderOf(end) + '/' + next;
    }
    return ELOOP;
}

// This user's temporary files in the folder whose writer is gone (a save killed midway): a writer
// holds a lock on its temporary file for as long as it lives, so a file whose lock can be taken is
// a leftover, whatever process numbers exist now.
void RemoveLeftovers(const QByteArray& stem)
{
    const QByteArray folder = FolderOf(stem), prefix = BaseNameOf(stem);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || name.size() != prefix.size() + RandomLetters)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new file in the target's folder with the permissions a new file gets, locked for as long as
// it is open: unnamed where the file system allows it (name left empty), else a fresh name of
// the stem. -1 with errno set when the folder takes none.
int CreateTemporary(const QByteArray& stem, QByteArray& name)
{
    name.clear();
    int fd = ::open(FolderOf(stem).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = RandomName(stem);
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0)
            name.clear();
    }
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

// Gives the unnamed file open as fd a fresh name of the stem. 0 or an errno.
int NameUnnamed(int fd, const QByteArray& stem, QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomName(stem);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        // Without /proc, the descriptor itself (a right the superuser has).
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != EEXIST) {
            const int error = errno;
            name.clear();
            return error;
        }
    }
    name.clear();
    return EEXIST;
}

// The attributes that travel with the content: the ACL (whose mask the group bits of the mode
// stand for, so a file that lost it would grant its group what the mask withheld) and the
// user's own attributes. Security labels and file capabilities stay the system's business.
bool TravelsWithTheFile(const char* attribute)
{
    return std::strncmp(attribute, "user.", 5) == 0 || std::strcmp(attribute, "system.posix_acl_access") == 0;
}

// One extended attribute of the old file onto the new one; false with errno set when it cannot
// be read or set.
bool CopyAttribute(int fd, const QByteArray& oldFile, const char* name)
{
    const ssize_t size = ::getxattr(oldFile.constData(), name, nullptr, 0);
    if (size < 0)
        return false;
    std::vector<char> value(static_cast<size_t>(size));
    const ssize_t got = ::getxattr(oldFile.constData(), name, value.data(), value.size());
    return got >= 0 && ::fsetxattr(fd, name, value.data(), size_t(got), 0) == 0;
}

// The old file's owner, group, permissions, ACL and user attributes onto the new one, in that
// order (a change of owner clears the set-ID bits, and the ACL sets the group bits). 0, or the
// errno when the permissions or the ACL cannot be set: the new file would grant more than the old.
// The owner stays where the process may set it; when it cannot, the set-ID bits go, so that no
// program runs with the rights of an owner it no longer has.
int CopyAttributes(int fd, const QByteArray& oldFile, const struct stat& old)
{
    mode_t mode = old.st_mode & 07777;
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        mode &= ~mode_t(S_ISUID | S_ISGID);
        // The group alone, where the user belongs to it. Else the file is in the user's own
        // group, whose members had only what the old file gave others: no more now.
        if (::fchown(fd, uid_t(-1), old.st_gid) != 0)
            mode &= ~(mode_t(070) & ~((mode & 07) << 3));
    }
    if (::fchmod(fd, mode) != 0)
        return errno;
    const ssize_t listSize = ::listxattr(oldFile.constData(), nullptr, 0);
    if (listSize <= 0)
        return 0; // none, or a file system without them
    std::vector<char> names(size_t(listSize) + 1, '\0');
    const ssize_t listed = ::listxattr(oldFile.constData(), names.data(), names.size() - 1);
    // A user attribute that cannot be copied is lost, which widens nothing; a lost ACL would.
    for (const char* name = names.data(); listed > 0 && name < names.data() + listed; name += std::strlen(name) + 1)
        if (TravelsWithTheFile(name) && !CopyAttribute(fd, oldFile, name) && std::strncmp(name, "system.", 7) == 0)
            return errno;
    return 0;
}

// A folder where only a file's owner (or the folder's) may rename over it, and the file is
// neither this user's nor in this user's folder.
bool StickyForUs(const QByteArray& folder, const struct stat& file)
{
    struct stat info { };
    const uid_t me = ::geteuid();
    return ::stat(folder.constData(), &info) == 0 && (info.st_mode & S_ISVTX) && me != 0 && file.st_uid != me &&
        info.st_uid != me;
}

// While it lives, a reader that goes away from a pipe makes a write fail with EPIPE instead of
// raising SIGPIPE, whose default ends the program, and the user's unsaved work with it. The
// signal a write raises goes to the writing thread: held back here, then taken off unseen.
class TPipeSignalHeld {
public:
    TPipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        alreadyPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~TPipeSignalHeld()
    {
        sigset_t pending;
        if (!alreadyPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            const timespec now{};
            while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) { }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    TPipeSignalHeld(const TPipeSignalHeld&) = delete;
    TPipeSignalHeld& operator=(const TPipeSignalHeld&) = delete;

private:
    sigset_t pipe_, before_;
    bool alreadyPending_ = false;
};

} // namespace

TFileWriter::TFileWriter(const QString& fileName, qint64 length, TFlush flush) : fileName_(fileName), flush_(flush)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat info { };
    if (::stat(name.constData(), &info) != 0) {
        // Not there, or its links lead nowhere, in a loop, or through a folder that is not one.
        int error = errno == ENOENT ? FollowDanglingLinks(name, target_) : errno;
        if (error == 0)
            error = OpenToReplace(nullptr);
        if (error != 0)
            throw FileCreateError(fileName, error);
        return;
    }
    if (S_ISDIR(info.st_mode))
        throw FileCreateError(fileName, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        // A device or a pipe: written into, never replaced. A pipe that nobody reads refuses a
        // writer that will not wait, instead of holding the save (and the window) for ever.
        way_ = TWay::Stream;
        fd_ = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENXIO && S_ISFIFO(info.st_mode))
            throw EPlatformError(FileCreateError(fileName).Message() + QStringLiteral("（no process reads the pipe）"));
        if (fd_ < 0)
            throw FileCreateError(fileName, errno);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK); // a slow reader is waited for
        return;
    }
    char resolved[PATH_MAX];
    if (!::realpath(name.constData(), resolved))
        throw FileCreateError(fileName, errno);
    target_ = resolved;
    // A file the user may not change is not replaced either.
    if (::access(target_.constData(), W_OK) != 0)
        throw FileCreateError(fileName, errno);
    if (StickyForUs(FolderOf(target_), info)) {
        OpenInPlace(length);
        return;
    }
    const int error = OpenToReplace(&info);
    if (error == EACCES || error == EPERM)
        OpenInPlace(length); // the folder takes no new file; the file itself may be written
    else if (error != 0)
        throw FileCreateError(fileName, error);
}

int TFileWriter::OpenToReplace(const struct stat* old)
{
    way_ = TWay::Replace;
    const QByteArray stem = TemporaryStem(target_);
    RemoveLeftovers(stem);
    fd_ = CreateTemporary(stem, temporary_);
    if (fd_ < 0)
        return errno;
    if (const int error = old ? CopyAttributes(fd_, target_, *old) : 0; error != 0) {
        // The new file cannot have what the old one has: writing into the old one keeps it all.
        Discard();
        return EPERM;
    }
    return 0;
}

void TFileWriter::OpenInPlace(qint64 length)
{
    way_ = TWay::InPlace;
    temporary_.clear();
    fd_ = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    struct stat info { };
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        const int error = errno;
        Discard();
        throw FileCreateError(fileName_, error);
    }
    const qint64 oldLength = info.st_size;
    // The whole new length is taken from the disk before the first old byte is overwritten.
    // A file system that cannot reserve gets the part beyond the old end written as zeros.
    if (length <= 0)
        return;
    int error = ::fallocate(fd_, 0, 0, length) == 0 ? 0 : errno;
    if (error == EOPNOTSUPP) {
        error = 0;
        static const QByteArray zeros(1 << 16, '\0');
        for (qint64 at = oldLength; error == 0 && at < length;) {
            const ssize_t put =
                ::pwrite(fd_, zeros.constData(), size_t(std::min<qint64>(zeros.size(), length - at)), at);
            error = put > 0 ? 0 : put < 0 ? errno : ENOSPC;
            at += std::max<ssize_t>(put, 0);
        }
    }
    if (error != 0) {
        // What was added goes again; the old bytes were not touched.
        [[maybe_unused]] const int cut = ::ftruncate(fd_, oldLength);
        ThrowWriteError(error);
    }
}

TFileWriter::~TFileWriter() { Discard(); }

void TFileWriter::Discard()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.isEmpty())
        ::unlink(std::exchange(temporary_, {}).constData());
}

void TFileWriter::Write(const char* bytes, qint64 count)
{
    std::optional<TPipeSignalHeld> pipeSignal;
    if (way_ == TWay::Stream)
        pipeSignal.emplace();
    while (count > 0) {
        const ssize_t written = ::write(fd_, bytes, size_t(std::min<qint64>(count, qint64(1) << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowWriteError(written < 0 ? errno : ENOSPC);
        bytes += written;
        count -= written;
        written_ += written;
    }
}

TFileIdentity TFileWriter::Commit()
{
    if (way_ == TWay::InPlace && ::ftruncate(fd_, written_) != 0)
        ThrowWriteError(errno);
    if (flush_ == TFlush::ToDisk && way_ != TWay::Stream && ::fdatasync(fd_) != 0)
        ThrowWriteError(errno);
    if (way_ == TWay::Replace) {
        // A file system that reports write errors only when a file is closed (NFS) does so for
        // every descriptor closed; this one goes while the lock stays with fd_ until the rename.
        const int check = ::dup(fd_);
        if (check < 0 || (::close(check) != 0 && errno != EINTR))
            ThrowWriteError(errno);
        if (temporary_.isEmpty()) {
            if (const int error = NameUnnamed(fd_, TemporaryStem(target_), temporary_); error != 0)
                ThrowWriteError(error);
        }
        if (::rename(temporary_.constData(), target_.constData()) != 0)
            ThrowWriteError(errno);
        temporary_.clear();
    }
    const TFileIdentity written = TFileIdentity::OfDescriptor(fd_);
    // A close that reports an error is still a close; the bytes may not all have arrived.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        ThrowWriteError(errno);
    return written;
}

void TFileWriter::ThrowWriteError(int error)
{
    Discard();
    throw EPlatformError(QCoreApplication::translate("FileWriter", "ファイル %1 に書き込めません（%2）")
                             .arg(fileName_, qt_error_string(error)),
        error);
}

TFileIdentity SaveWholeFile(const QString& fileName, const char* bytes, qint64 count)
{
    // In blocks large enough to cost no more than one write, small enough for the progress of a
    // large stage to move and a cancel to be heard before the file is put in place.
    constexpr qint64 Block = qint64(8) << 20;
    TFileWriter file(fileName, count);
    for (qint64 at = 0; at < count; at += Block) {
        file.Write(bytes + at, std::min(Block, count - at));
        ReportProgress(std::min(at + Block, count), count);
    }
    ReportProgress(count, count);
    return file.Commit();
}
