/*
 * Compares a stored stamp of the file with a fresh one whenever the watcher signals. Watch and
 * TakeAsOurs set the stamp silently; Look is the one place that reports a difference.
 */
#include "editor/FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

TFileWatch::TFileWatch()
{
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { Look(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { Look(); });
}

TFileWatch::TStamp TFileWatch::StampOf(const QString& fileName)
{
    struct stat status { };
    // Any failure of stat, not only a missing file, gives the default stamp, whose exists is
    // false.
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return {};
    return {true, uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
        int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
}

void TFileWatch::Watch(const QString& fileName)
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    fileName_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    stamp_ = StampOf(fileName_);
    Rewatch();
}

void TFileWatch::TakeAsOurs()
{
    stamp_ = StampOf(fileName_);
    Rewatch();
}

void TFileWatch::Rewatch()
{
    if (fileName_.isEmpty())
        return;
    const QString folder = QFileInfo(fileName_).absolutePath();
    if (!watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    // A missing file cannot be watched; the folder's signal leads back here once it exists.
    if (QFileInfo::exists(fileName_) && !watcher_.files().contains(fileName_))
        watcher_.addPath(fileName_);
}

void TFileWatch::Look()
{
    if (fileName_.isEmpty())
        return;
    Rewatch();
    const TStamp now = StampOf(fileName_);
    if (now == stamp_)
        return;
    // Stored before the callback, which may itself call Watch or TakeAsOurs: their newer stamp
    // must not be overwritten.
    stamp_ = now;
    if (OnChange)
        OnChange();
}
