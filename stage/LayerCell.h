#pragma once
// One cell of the stage, the cells of a layer read and written by its id, and the record of a cell
// that an edit changed. The edit operations report the cells they changed so that a caller can tell a
// press that changed nothing from one that did, and keep the old and new values.
#include "stage/Stage.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TCell {
    int32_t column = 0;
    int32_t row = 0;
    friend bool operator==(const TCell&, const TCell&) = default;
};

// One cell of one layer that an edit changed, with its value before and after. Hit values are
// zero-extended to 16 bits.
struct TCellChange {
    TLayerId layer = TLayerId::Back;
    TCell cell;
    uint16_t before = 0;
    uint16_t after = 0;
    friend bool operator==(const TCellChange&, const TCellChange&) = default;
};

// The cells one edit changed; empty when it changed none.
using TCellChanges = std::vector<TCellChange>;

// The rectangle of cells (Right and Bottom exclusive) with a and b at two of its corners, whichever
// way one lies from the other.
TRect CellsSpanning(TCell a, TCell b);

// The cell at a column and row when the layers hold it: a stage whose size is no multiple of 16
// has pixels in a last, partial cell that no layer holds.
std::optional<TCell> StageCell(int64_t column, int64_t row);

// The empty value of a layer: ChipNone in the chip layers, HitNone in the hit layer.
uint16_t EmptyValue(TLayerId layer);

// The value of a cell of a layer of the stage being edited. Nothing when the id names no layer or
// the cell lies outside it.
std::optional<uint16_t> ReadLayerCell(TLayerId layer, TCell cell);

// Stores a value in a cell of a layer of the stage being edited; the hit layer takes its low 8
// bits. The change when the cell held another value; nothing when it already held this one, or
// when the id names no layer or the cell lies outside it (nothing is written then).
std::optional<TCellChange> WriteLayerCell(TLayerId layer, TCell cell, uint16_t value);

// Writes value(), asked once a cell, to each of the cells in turn (WriteLayerCell); the changes.
template <typename Value> TCellChanges WriteLayerCells(TLayerId layer, const std::vector<TCell>& cells, Value value)
{
    TCellChanges changes;
    for (const TCell cell : cells)
        if (const std::optional<TCellChange> change = WriteLayerCell(layer, cell, value()))
            changes.push_back(*change);
    return changes;
}
