#pragma once
// The previous format, version 3: width, height, background and hit blocks, no identifier, no
// foreground. Read only.
#include "files/LoadResult.h"
#include "platform/MemoryStream.h"

#include <QString>

// The message a failed import shows: its own text for a wrong length, else as for a data file.
QString ImportV3Message(TLoadResult result);

// Checks the length, then replaces the stage. Chips and hit values are taken as they are; the
// foreground is emptied; the view and the mouse position go back to 0. A rejected buffer
// changes nothing.
TLoadResult ImportV3Data(TMemoryStream& stream);
