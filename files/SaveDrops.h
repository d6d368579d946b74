#pragma once
// What writing the data file does to the stage besides writing it: the chips the sheet does not
// hold are emptied and hit values above 15 become 15. Known beforehand, so that the history can
// take it back.
#include "stage/LayerCell.h"

#include <cstdint>

// The cells that SaveStageData with a sheet of sheetChips chips will change, with their values
// before and after, background first, then foreground, then hit, each column by column.
TCellChanges CellsASaveEmpties(uint16_t sheetChips);
