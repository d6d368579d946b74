#include "ToolFiles.h"

#include "platform/Errors.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void WriteAllOrNothing(const QList<TOutputFile>& files)
{
    // All written first, each by the one whole-file writer: a full disk or a refused folder fails
    // here, before any target is touched, and the temporary files go with their writers.
    std::vector<std::unique_ptr<TFileWriter>> writers;
    std::vector<bool> existed;
    for (const TOutputFile& output : files) {
        existed.push_back(QFileInfo::exists(output.path));
        writers.push_back(std::make_unique<TFileWriter>(output.path, output.bytes.size()));
        writers.back()->Write(output.bytes.constData(), output.bytes.size());
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        try {
            writers[i]->Commit();
        } catch (const EPlatformError& error) {
            QStringList replaced;
            for (size_t j = 0; j < i; ++j) {
                if (!existed[j])
                    QFile::remove(files[qsizetype(j)].path);
                else
                    replaced << files[qsizetype(j)].path;
            }
            if (replaced.isEmpty())
                throw;
            throw EPlatformError(error.Message() + "; already replaced: " + replaced.join(", "));
        }
    }
}
