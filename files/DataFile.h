#pragma once
// The stage data file: identifier 4000, width, height, then the background, foreground and hit
// blocks, each row by row from the top, little-endian. Chips that the sheet does not hold are
// dropped in both directions.
#include "files/LoadResult.h"
#include "platform/MemoryStream.h"
#include "stage/LayerCell.h"

#include <QString>

#include <cstdint>
#include <optional>

constexpr int32_t StageFileId = 4000;

// The longest data file there is: 12 bytes and 5 for each of the 8,388,607 cells of a stage of
// 2^31 - 1 pixels. Longer files are refused by their length before anything else.
constexpr int64_t StageFileMaxLength = 12 + 5 * int64_t(INT32_MAX / 256);

// The message a failed load shows, or an empty text for Ok.
QString StageFileMessage(TLoadResult result);

// The length a data file of a W x H stage has: (W x H div 256) x 5 + 12 in 32-bit arithmetic.
int64_t StageFileLength(int32_t width, int32_t height);

// Writes the stage into a buffer of exactly StageFileLength bytes. Chip numbers not below
// sheetChips (the sheet's SheetChipCount) become 0xFFFF and hit values above 15 become 15, in
// the buffer and in the layers. Returns false, writing nothing and changing nothing, for a stage
// whose length the 32-bit arithmetic of the format cannot hold, or whose width or height is
// negative.
bool SaveStageData(TMemoryStream& stream, uint16_t sheetChips);

// The cells that SaveStageData with a sheet of sheetChips chips will change, with their values
// before and after, background first, then foreground, then hit, each column by column: known
// beforehand, so that the change can be taken back.
TCellChanges CellsASaveEmpties(uint16_t sheetChips);

// Checks the whole buffer (first its length against StageFileMaxLength, then the identifier and
// the length the size calls for), then replaces the stage with it, dropping chips not below sheetChips.
// Without a sheet (no chip count) a valid buffer gives NoSheet. A rejected buffer changes
// nothing. Throws std::bad_alloc, changing nothing, when the layers do not fit in memory.
TLoadResult LoadStageData(TMemoryStream& stream, std::optional<uint16_t> sheetChips);
