#include "platform/FileWriter.h"

#include "platform/Errors.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

// True when the name exists and is neither a regular file nor a folder: a device or a pipe,
// which a temporary file renamed over it would replace.
bool IsSpecialFile(const QString& fileName)
{
    struct stat info { };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

} // namespace

TFileWriter::TFileWriter(const QString& fileName) : fileName_(fileName)
{
    // Unbuffered: callers hand over large blocks, and a buffer would only copy them once more.
    constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (IsSpecialFile(fileName)) {
        file_ = std::make_unique<QFile>(fileName);
    } else {
        auto atomic = std::make_unique<QSaveFile>(fileName);
        // Only when the folder refuses the temporary file and the file itself is writable.
        atomic->setDirectWriteFallback(true);
        file_ = std::move(atomic);
    }
    if (!file_->open(mode))
        throw FileCreateError(fileName);
}

TFileWriter::~TFileWriter() = default; // an uncommitted QSaveFile removes its temporary file

void TFileWriter::Write(const char* bytes, qint64 count)
{
    while (count > 0) {
        const qint64 written = file_->write(bytes, count);
        if (written <= 0)
            ThrowWriteError();
        bytes += written;
        count -= written;
    }
}

void TFileWriter::Commit()
{
    if (auto* atomic = dynamic_cast<QSaveFile*>(file_.get())) {
        if (!atomic->commit())
            ThrowWriteError();
        return;
    }
    if (!file_->flush())
        ThrowWriteError();
    file_->close();
    if (file_->error() != QFileDevice::NoError)
        ThrowWriteError();
}

void TFileWriter::ThrowWriteError()
{
    const QString reason = file_->errorString();
    if (auto* atomic = dynamic_cast<QSaveFile*>(file_.get()))
        atomic->cancelWriting();
    throw EPlatformError(QStringLiteral("ファイル %1 に書き込めません（%2）").arg(fileName_, reason));
}

void SaveWholeFile(const QString& fileName, const char* bytes, qint64 count)
{
    TFileWriter file(fileName);
    file.Write(bytes, count);
    file.Commit();
}
