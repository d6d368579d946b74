/*
 * Works out folders from the executable's folder and what exists on disk, keeping no state.
 */
#include "editor/session/AppFolders.h"

#include "BuildInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

} // namespace

QString DataFolder(const QString& exeFolder)
{
    // cleanPath folds the ".." by text alone: "/usr/bin" gives "/usr/share/ruzev4", whether or not
    // that folder exists.
    return QDir::cleanPath(QDir(exeFolder).filePath(QStringLiteral(RUZEV4_DATA_FROM_BINDIR)));
}

QStringList HitChipCandidates(const QString& exeFolder)
{
    const QString name = QStringLiteral("HitChip.bmp");
    return {name, QDir(DataFolder(exeFolder)).filePath(name)};
}

QString DialogStartFolder(const QString& exeFolder)
{
    const QDir exe(exeFolder);
    if (QFileInfo::exists(exe.filePath(QStringLiteral("SampleChips.bmp"))) ||
        QFileInfo::exists(exe.filePath(QStringLiteral("SampleStage.dat"))))
        return WithSlash(exeFolder);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that was never made, so it must exist to be used.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return WithSlash(documents);
    return WithSlash(QDir::homePath());
}
