#include "platform/FileWriter.h"

#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Where a name's symbolic links lead: the file that is replaced, so that the links stay links.
QByteArray FileBehindLinks(const QString& fileName, bool exists)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (exists) {
        char resolved[PATH_MAX];
        return ::realpath(name.constData(), resolved) ? QByteArray(resolved) : name;
    }
    // A link to a file not made yet: the file is made where the link points.
    QFileInfo info(fileName);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return QFile::encodeName(info.filePath());
}

// A new file beside target, named target.XXXXXX, made with the permissions a new file gets.
// -1 with errno set when the folder does not take one.
int CreateTemporaryBeside(const QByteArray& target, QByteArray& name)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

TFileWriter::TFileWriter(const QString& fileName, TFlush flush) : fileName_(fileName), flush_(flush)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat info { };
    const bool exists = ::stat(name.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        throw FileCreateError(fileName);
    if (exists && !S_ISREG(info.st_mode)) { // a device or a pipe: written into, never replaced
        fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw FileCreateError(fileName);
        return;
    }
    regular_ = true;
    target_ = FileBehindLinks(fileName, exists);
    // A file the user may not change is not replaced either.
    if (exists && ::access(target_.constData(), W_OK) != 0)
        throw FileCreateError(fileName);
    fd_ = CreateTemporaryBeside(target_, temporary_);
    if (fd_ >= 0) {
        if (exists)
            ::fchmod(fd_, info.st_mode & 07777);
        return;
    }
    const int error = errno;
    temporary_.clear();
    if (exists && (error == EACCES || error == EPERM)) // the folder takes no new file; the file may be written
        fd_ = ::open(target_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0)
        throw FileCreateError(fileName);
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
    while (count > 0) {
        const ssize_t written = ::write(fd_, bytes, size_t(std::min<qint64>(count, qint64(1) << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowWriteError(written < 0 ? errno : ENOSPC);
        bytes += written;
        count -= written;
    }
}

void TFileWriter::Commit()
{
    if (flush_ == TFlush::ToDisk && regular_ && ::fdatasync(fd_) != 0)
        ThrowWriteError(errno);
    // A close that reports an error is still a close; the bytes may not all have arrived.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        ThrowWriteError(errno);
    if (!temporary_.isEmpty() && ::rename(temporary_.constData(), target_.constData()) != 0)
        ThrowWriteError(errno);
    temporary_.clear();
}

void TFileWriter::ThrowWriteError(int error)
{
    Discard();
    throw EPlatformError(QStringLiteral("ファイル %1 に書き込めません（%2）").arg(fileName_, qt_error_string(error)));
}

void SaveWholeFile(const QString& fileName, const char* bytes, qint64 count)
{
    TFileWriter file(fileName);
    file.Write(bytes, count);
    file.Commit();
}
