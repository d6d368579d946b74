#pragma once
// The one clipped write of a block of values into the layers, which the pen's stamp and the
// clipboard's paste share.
#include "stage/LayerCell.h"

#include <span>

class TStampStroke;

// Writes a block of width x height values into each of the given layers with its top-left
// value at (column, row): values holds the block of the first layer column by column, as the
// layers store their cells, then the block of the next; the hit layer takes the low 8 bits.
// It leaves out the cells that lie off the layer (the place may lie far off the stage, in wide
// arithmetic), and, given a stroke, the cells the stroke has painted already, marking the others
// as painted; an id that names no layer writes nothing. Nothing at all for a block of no cells
// or values of another count.
// The cells whose value changed, layer after layer and column by column; all of them are gathered
// before any is written, so that running out of memory for the record leaves every cell as it was.
TCellChanges WriteBlock(std::span<const TLayerId> layers, std::span<const uint16_t> values, int32_t width,
    int32_t height, int64_t column, int64_t row, TStampStroke* stroke = nullptr);
