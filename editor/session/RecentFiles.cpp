/*
 * Keeps no list in memory: each change reads the stored list, edits it and writes it back whole,
 * so the settings hold the one copy.
 */
#include "editor/session/RecentFiles.h"

#include "editor/session/Settings.h"

#include <QFileInfo>

namespace {

const QString Key = QStringLiteral("recentFiles");

} // namespace

QStringList TRecentFiles::Files() const { return TSettings().value(Key).toStringList().mid(0, MaxFiles); }

void TRecentFiles::Add(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = Files();
    // Compared as text, and absoluteFilePath resolves no symbolic links, so a file also reached
    // through a link is a second entry.
    files.removeAll(path);
    files.prepend(path);
    Store(files.mid(0, MaxFiles));
}

void TRecentFiles::Remove(const QString& fileName)
{
    QStringList files = Files();
    files.removeAll(QFileInfo(fileName).absoluteFilePath());
    Store(files);
}

void TRecentFiles::Clear() { Store({}); }

void TRecentFiles::Store(const QStringList& files)
{
    TSettings settings;
    settings.setValue(Key, files);
    settings.sync(); // another editor running beside this one sees the list at once
}
