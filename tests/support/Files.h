#pragma once
// Files and programs as the tests see them from outside.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The whole file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Writes the whole file, failing the current test when it cannot.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// Bytes of the file that was there before a save, in a pattern no new file repeats.
QByteArray OldBytes(int size);

// Everything a folder holds, hidden files, pipes and links included, by name.
QStringList FolderEntries(const QString& folder);

// A 32-bit integer as the files store it: four bytes, little-endian.
QByteArray Le32(int32_t value);

struct TRun {
    int exitCode = -1;
    QString out, err;
};

// Runs a program to its end and captures what it printed; a program that does not end
// normally within three minutes fails the current test. offscreen: on Qt's offscreen platform.
TRun RunProgram(const QString& program, const QStringList& arguments, bool offscreen = false);
