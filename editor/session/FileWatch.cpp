/*
 * Reports a change of the watched file by comparing identities, not by trusting the watcher's
 * signals. Either signal, and Watch itself, leads to Look, which renews the watches and calls
 * OnChange if the file differs from the last look.
 */
#include "editor/session/FileWatch.h"

#include <QFileInfo>

TFileWatch::TFileWatch()
{
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { Look(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { Look(); });
}

void TFileWatch::Watch(const QString& fileName, const TFileIdentity& ours)
{
    // Qt warns when removePaths gets an empty list.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    fileName_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    ours_ = seen_ = ours;
    answered_ = {};
    // What happened between the read or the write and now is seen here, never missed.
    Look();
}

std::optional<TFileIdentity> TFileWatch::UnansweredChange() const
{
    const TFileIdentity now = TFileIdentity::OfName(fileName_);
    // Takes a fresh identity instead of seen_, so a change not yet signalled counts too.
    if (fileName_.isEmpty() || !now.exists || now == ours_ || now == answered_)
        return std::nullopt;
    return now;
}

void TFileWatch::Rewatch()
{
    if (fileName_.isEmpty())
        return;
    const QString folder = QFileInfo(fileName_).absolutePath();
    if (!watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    if (QFileInfo::exists(fileName_) && !watcher_.files().contains(fileName_))
        watcher_.addPath(fileName_);
}

void TFileWatch::Look()
{
    if (fileName_.isEmpty())
        return;
    Rewatch();
    const TFileIdentity now = TFileIdentity::OfName(fileName_);
    if (now == seen_)
        return;
    // Stored before the call, so a handler that leads back here does not report the same change
    // twice.
    seen_ = now;
    if (OnChange)
        OnChange();
}
