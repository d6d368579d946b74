#pragma once
// The stage data file: identifier 4000, width, height, then the background, foreground and hit
// blocks, each row by row from the top, little-endian. Chips that the sheet does not hold are
// dropped in both directions.
#include "files/LoadResult.h"
#include "platform/MemoryStream.h"
#include "stage/LayerCell.h"
#include "stage/StageLayers.h"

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

// Writes `stage` into a buffer of exactly StageFileLength bytes and leaves it as it was. With a
// chip count (the sheet's SheetChipCount), chips not below it are written as 0xFFFF and hit
// values above 15 as 15, as a save writes them; without one every value is written as it is, so
// that a snapshot of the editing state keeps the cells a save would empty. Returns false, writing
// nothing, for a stage whose length the 32-bit arithmetic of the format cannot hold, whose width
// or height is negative, or whose layers do not have the columns and rows of its size.
bool WriteStageData(TMemoryStream& stream, const TStageRef& stage, std::optional<uint16_t> sheetChips);

// Writes the stage being edited as WriteStageData does with sheetChips, then empties in the
// layers too the cells it wrote as 0xFFFF or 15. Returns false, writing nothing and changing
// nothing, for a stage WriteStageData refuses; a buffer that does not fit in memory throws
// std::bad_alloc before any cell is emptied.
bool SaveStageData(TMemoryStream& stream, uint16_t sheetChips);

// Empties in the layers of the stage being edited the cells a save with sheetChips writes as
// 0xFFFF or 15, as SaveStageData does once the bytes are written.
void EmptyWhatASaveEmpties(uint16_t sheetChips);

// The cells that SaveStageData with a sheet of sheetChips chips will change, with their values
// before and after, background first, then foreground, then hit, each column by column: known
// beforehand, so that the change can be taken back.
TCellChanges CellsASaveEmpties(uint16_t sheetChips);

// Checks the whole buffer (first its length against StageFileMaxLength, then the identifier and
// the length the size calls for), then replaces the stage with it, dropping chips not below sheetChips.
// Without a sheet (no chip count) a valid buffer gives NoSheet. A rejected buffer changes
// nothing. Throws std::bad_alloc, changing nothing, when the layers do not fit in memory.
TLoadResult LoadStageData(TMemoryStream& stream, std::optional<uint16_t> sheetChips);

// Checks and reads the buffer as LoadStageData does into `stage`, a stage held aside, leaving the
// stage being edited as it is: what work off the window's thread reads, to be swapped in after.
// `stage` is changed only for Ok.
TLoadResult ReadStageData(TMemoryStream& stream, std::optional<uint16_t> sheetChips, TStageLayers& stage);
