#pragma once
// Where the editor finds its files: beside it in the build folder or a portable folder, or in
// the data folder of an installed copy, always relative to the executable.
#include <QString>
#include <QStringList>

// The installed data folder seen from the executable's folder: "<exe folder>/../share/ruzev4".
QString DataFolder(const QString& exeFolder);

// The files to try for "HitChip.bmp", in order: the current folder's, then the data folder's.
QStringList HitChipCandidates(const QString& exeFolder);

// The folder the file dialogs open in, ending in '/': the executable's folder when the samples
// lie beside it (the build folder, a portable folder), else the user's documents folder (the
// home folder when there is none).
QString DialogStartFolder(const QString& exeFolder);
