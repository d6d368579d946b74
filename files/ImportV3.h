#pragma once
// The previous format, version 3: width, height, background and hit blocks, no identifier, no
// foreground. Read only.
#include "files/LoadResult.h"
#include "platform/MemoryStream.h"
#include "stage/StageLayers.h"

#include <QString>

#include <cstdint>

// The longest version-3 file the editor can take: 8 bytes and 3 for each of the 8,388,607 cells
// of a stage of 2^31 - 1 pixels. Longer files are refused by their length without a look inside.
constexpr int64_t ImportV3MaxLength = 8 + 3 * int64_t(INT32_MAX / 256);

// The message a failed import shows: its own text for a wrong length, else as for a data file.
QString ImportV3Message(TLoadResult result);

// Checks the length, then replaces the stage. Chips and hit values are taken as they are; the
// foreground is emptied; the view and the mouse position go back to 0. A file of the right
// length whose stage has more pixels than the editor holds gives TooLarge. A rejected buffer
// changes nothing.
TLoadResult ImportV3Data(TMemoryStream& stream);

// Checks and reads the buffer as ImportV3Data does into `stage`, a stage held aside, leaving the
// stage being edited, the view and the mouse position as they are; `stage` is changed only for
// Ok.
TLoadResult ReadImportV3(TMemoryStream& stream, TStageLayers& stage);
