#include "platform/FileRead.h"

#include "platform/AvailableMemory.h"
#include "platform/Errors.h"
#include "platform/Progress.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) { }
    ~TFileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

QByteArray ReadRegularFile(const QString& fileName, qint64 maxSize, TFileIdentity* identity)
{
    maxSize = std::clamp<qint64>(maxSize, 0, std::numeric_limits<qsizetype>::max() / 2);
    const QByteArray path = QFile::encodeName(fileName);
    // Without O_NONBLOCK, opening a pipe that nobody writes to waits for a writer.
    TFileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        throw FileOpenError(fileName);
    struct stat status { };
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw FileOpenError(fileName);
    if (identity)
        *identity = TFileIdentity::OfStatus(status);

    // The length the file has now; it may still change while it is read, so the read ends at
    // the end of the file or one byte past maxSize, whichever comes first.
    const qint64 wanted = maxSize + 1;
    QByteArray bytes;
    const auto grow = [&](qint64 size) {
        CheckMemoryFor(size - bytes.size());
        bytes.resize(qsizetype(size));
    };
    grow(std::min<qint64>(status.st_size, wanted));
    qint64 filled = 0;
    const auto readSome = [&](char* into, qint64 count) {
        for (;;) {
            const ssize_t got = ::read(file.Get(), into, size_t(count));
            if (got >= 0)
                return qint64(got);
            if (errno != EINTR)
                throw FileOpenError(fileName);
        }
    };
    while (filled < wanted) {
        if (filled < bytes.size()) {
            // A block at a time, so that the progress of a large file moves.
            constexpr qint64 Block = qint64(8) << 20;
            const qint64 got = readSome(bytes.data() + filled, std::min(Block, bytes.size() - filled));
            if (got == 0)
                break;
            filled += got;
            ReportProgress(filled, bytes.size());
            continue;
        }
        // The buffer holds as much as the file had: one byte more says whether it grew since.
        char next;
        if (readSome(&next, 1) == 0)
            break;
        grow(std::min<qint64>(wanted, std::max<qint64>(2 * filled, 4096)));
        bytes[qsizetype(filled++)] = next;
    }
    bytes.truncate(qsizetype(filled));
    return bytes;
}
