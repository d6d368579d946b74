#pragma once
// The recovery snapshot: the whole editing state as it is in memory, so that work lost with the
// process (a crash, a kill, a power cut) can be taken up again at the next start. Unlike a data
// file it keeps every cell exactly (chips off the sheet, hit values above 15), and carries the
// chip sheet itself (the sheet's file may change or go), the path of the stage file being edited,
// the view position and the edit layer.
//
// The file: the identifier "RZ4SNAP" and a zero byte, the format's version (1), the file's whole
// length, the time it was taken, the sizes, the view and the edit layer, the path in UTF-8, the
// sheet (width, height, 256 palette entries, its pixels row by row), then the background,
// foreground and hit cells column by column; little-endian throughout. A reader checks the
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
};

constexpr uint32_t SnapshotVersion = 1;

// The snapshot's bytes. Throws std::bad_alloc when they do not fit in memory.
QByteArray SnapshotBytes(const TSnapshot& snapshot);

// The snapshot the bytes hold; nothing for bytes that are not a whole snapshot of this version.
std::optional<TSnapshot> ReadSnapshot(const QByteArray& bytes);

// Writes the snapshot through the file writer, whole or not at all, flushed to the disk.
// Throws EPlatformError or std::bad_alloc.
void SaveSnapshotFile(const QString& fileName, const TSnapshot& snapshot);

// Reads a snapshot file (no longer than any snapshot can be); nothing when it cannot be read or
// is no whole snapshot.
std::optional<TSnapshot> LoadSnapshotFile(const QString& fileName);
