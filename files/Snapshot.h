#pragma once
// The recovery snapshot: the whole editing state as it is in memory, so that work lost with the
// process (a crash, a kill, a power cut) can be taken up again at the next start. Unlike a data
// file it keeps every cell exactly (chips off the sheet, hit values above 15), and carries the
// chip sheet itself (the sheet's file may change or go), the path of the stage file being edited,
// the view position and the edit layer.
//
// The file: the identifier "RZ4SNAP" and a zero byte, the format's version (2), the file's whole
// length, the time it was taken, the sizes, the view and the edit layer, the path in UTF-8, the
// sheet (width, height, 256 palette entries, its pixels row by row), the background, foreground
// and hit cells column by column, then the auto-tiling rules in force as their file holds them
// (their length, then the bytes; none: length 0); little-endian throughout. Version 1, written
// before there were rules, ends with the cells and is read as a snapshot without rules. A reader checks the
// identifier, the version, the length against the file's and every size against what follows, so
// a torn, foreign or newer file is refused, never half read.
#include "platform/Bitmap.h"
#include "stage/StageLayers.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct TSnapshot {
    TStageLayers stage;
    TBitmap sheet;
    QString stageFile; // empty when the stage was never loaded or saved as a data file
    int32_t viewX = 0, viewY = 0;
    int32_t editLayer = 0;
    int64_t takenAt = 0; // milliseconds since 1970 (UTC)
    QByteArray rules; // the auto-tiling rules file's bytes (files/RulesFile); empty without rules
};

constexpr uint32_t SnapshotVersion = 2;

// The snapshot's bytes. Throws std::bad_alloc when they do not fit in memory.
QByteArray SnapshotBytes(const TSnapshot& snapshot);

// The snapshot the bytes hold; nothing for bytes that are not a whole snapshot of this version.
std::optional<TSnapshot> ReadSnapshot(const QByteArray& bytes);

// Writes the snapshot through the file writer, whole or not at all, flushed to the disk.
// Throws EPlatformError or std::bad_alloc.
void SaveSnapshotFile(const QString& fileName, const TSnapshot& snapshot);

// Reads a snapshot file (no longer than any snapshot can be); nothing when it cannot be read or
// is no whole snapshot. Throws std::bad_alloc before a byte is read when the file and the stage it
// holds do not both fit in the memory the program may still take (CheckMemoryFor): short memory
// says nothing of the file.
std::optional<TSnapshot> LoadSnapshotFile(const QString& fileName);
// Whether a snapshot file of that length can be read now, by the same measure.
bool MemoryFitsSnapshot(qint64 fileBytes);

// What a snapshot file says of itself in its first bytes, enough to list it without reading the
// stage.
struct TSnapshotSummary {
    int64_t takenAt = 0;
    QString stageFile;
    int32_t width = 0, height = 0;
    qint64 bytes = 0; // the file's length
};

// The summary of a snapshot file whose header is one of this version and whose length is the one
// its sizes give; nothing for a file that is torn, empty, foreign, newer or unreadable.
std::optional<TSnapshotSummary> ReadSnapshotSummary(const QString& fileName);
