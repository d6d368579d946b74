#pragma once
// The stage data file: identifier 4000, width, height, then the background, foreground and hit
// blocks, each row by row from the top, little-endian. Chips that the current sheet does not
// hold are dropped in both directions.
#include "platform/MemoryStream.h"

#include <QString>
#include <cstdint>

constexpr int32_t StageFileId = 4000;

enum class TLoadResult {
    Ok,
    IdError,     // "ＩＤ認識エラー"
    SizeError,   // "サイズがずれています。" (or, for the version-3 import, its own text)
    NoSheet,     // "マップチップが読み込まれていません"
};

// The message a failed load shows, or an empty text for Ok.
QString StageFileMessage(TLoadResult result);
QString ImportV3Message(TLoadResult result);

// The length a data file of a W x H stage has: (W x H div 256) x 5 + 12 in 32-bit arithmetic.
int64_t StageFileLength(int32_t width, int32_t height);

// Writes the stage into a buffer of exactly StageFileLength bytes. Chip numbers off MapChipBmp
// become 0xFFFF and hit values above 15 become 15, in the buffer and in the layers.
// Returns false, writing nothing and changing nothing, for a stage whose length the 32-bit
// arithmetic of the format cannot hold, or whose width or height is negative.
bool SaveStageData(TMemoryStream& stream);

// Checks the whole buffer, then replaces the stage with it. A rejected buffer changes nothing.
// Throws std::bad_alloc, changing nothing, when the layers do not fit in memory.
TLoadResult LoadStageData(TMemoryStream& stream);

// The previous format: width, height, background and hit blocks, no identifier, no foreground.
// Chips and hit values are taken as they are; the foreground is emptied; the view and the
// mouse position go back to 0.
TLoadResult ImportV3Data(TMemoryStream& stream);
