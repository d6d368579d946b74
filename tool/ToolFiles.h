#pragma once
// How the tool meets the file system: which path names the same file, why an input cannot be
// read, and writing several files so that a failure leaves the old ones in place.
#include <QByteArray>
#include <QList>
#include <QString>

// Whether the two paths name one file: existing files by their canonical paths (symbolic links
// resolved) or as hard links of one another, a path that does not exist yet by its absolute
// cleaned form.
bool SameFile(const QString& a, const QString& b);

// Throws EPlatformError naming the file and the reason ("Permission denied", a folder, …) when
// the file cannot be opened for reading; the loaders behind would only say that it failed.
void CheckReadable(const QString& file);

struct TOutputFile {
    QString path;
    QByteArray bytes;
};

// Writes every file whole or leaves it as it was: each is written as every save writes a file
// (platform/FileWriter: a temporary file beside a regular target, a device or pipe written into),
// and only when all of them are written do they replace their targets, in the order given. The
// one window left is a later replacement failing after an earlier one succeeded (the file system
// refusing the final sync or rename); then the earlier files that were new are removed again,
// and the message names the ones already replaced.
void WriteAllOrNothing(const QList<TOutputFile>& files);
