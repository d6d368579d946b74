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
    // target is touched. The temporary files go with the QSaveFiles on every path.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    std::vector<bool> existed;
    for (const TOutputFile& output : files) {
        auto& file = pending.emplace_back(std::make_unique<QSaveFile>(output.path));
        existed.push_back(QFileInfo::exists(output.path));
        if (!file->open(QIODevice::WriteOnly))
            throw EPlatformError(
                FileCreateError(output.path).Message() + QStringLiteral("（%1）").arg(file->errorString()));
        if (file->write(output.bytes) != output.bytes.size() || !file->flush())
            throw WriteError(output.path, file->errorString());
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i]->commit())
            continue;
        QStringList replaced;
        for (size_t j = 0; j < i; ++j) {
            if (!existed[j])
                QFile::remove(files[qsizetype(j)].path);
            else
                replaced << files[qsizetype(j)].path;
        }
        QString reason = pending[i]->errorString();
        if (!replaced.isEmpty())
            reason += "; already replaced: " + replaced.join(", ");
        throw WriteError(files[qsizetype(i)].path, reason);
    }
}
