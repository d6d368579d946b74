#include "ToolFiles.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <sys/stat.h>
#include <vector>

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() != fb.exists())
        return false; // an existing file is never a path that does not exist yet
    if (!fa.exists())
        return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
    if (fa.canonicalFilePath() == fb.canonicalFilePath())
        return true;
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
        sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void CheckReadable(const QString& file)
{
    // A pipe or a device is left to the loader: opening it twice would wait for a second writer.
    const QFileInfo info(file);
    if (info.exists() && !info.isFile() && !info.isDir())
        return;
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        throw EPlatformError(FileOpenError(file).Message() + QStringLiteral("（%1）").arg(probe.errorString()));
}

namespace {

EPlatformError WriteError(const QString& file, const QString& reason)
{
    return EPlatformError(QStringLiteral("ファイル %1 に書き込めません（%2）").arg(file, reason));
}

} // namespace

void WriteAllOrNothing(const QList<TOutputFile>& files)
{
    // All written and flushed first: a full disk or a refused folder fails here, before any
    // target is touched. The temporary files go with the QSaveFiles on every path. A target that
    // is a device or a pipe has no file to replace: it is opened now and written in turn below,
    // since renaming a file over it would put a plain file in its place.
    struct TPending {
        std::unique_ptr<QFileDevice> device;
        bool direct;
        bool existed;
    };
    std::vector<TPending> pending;
    for (const TOutputFile& output : files) {
        const QFileInfo target(output.path);
        const bool direct = target.exists() && !target.isFile();
        std::unique_ptr<QFileDevice> made;
        if (direct)
            made = std::make_unique<QFile>(output.path);
        else
            made = std::make_unique<QSaveFile>(output.path);
        QFileDevice* device = pending.emplace_back(TPending{std::move(made), direct, target.exists()}).device.get();
        if (!device->open(QIODevice::WriteOnly))
            throw EPlatformError(
                FileCreateError(output.path).Message() + QStringLiteral("（%1）").arg(device->errorString()));
        if (!direct && (device->write(output.bytes) != output.bytes.size() || !device->flush()))
            throw WriteError(output.path, device->errorString());
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        const TOutputFile& output = files[qsizetype(i)];
        QFileDevice& device = *pending[i].device;
        if (pending[i].direct ? device.write(output.bytes) == output.bytes.size() && device.flush()
                              : static_cast<QSaveFile&>(device).commit())
            continue;
        QStringList replaced;
        for (size_t j = 0; j < i; ++j) {
            if (!pending[j].existed)
                QFile::remove(files[qsizetype(j)].path);
            else
                replaced << files[qsizetype(j)].path;
        }
        QString reason = device.errorString();
        if (!replaced.isEmpty())
            reason += "; already replaced: " + replaced.join(", ");
        throw WriteError(output.path, reason);
    }
}
