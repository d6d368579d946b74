/*
 * Checks cells against the stage's layers and reads or writes them by layer id. Reads and writes
 * go through StageLayer, which hands the chosen layer to a lambda; a result left unset there
 * reports that nothing was read or changed.
 */
#include "stage/LayerCell.h"

#include <algorithm>

std::optional<TCell> StageCell(int64_t column, int64_t row)
{
    if (!MapBack.Contains(column, row))
        return std::nullopt;
    // Narrowed only after Contains has tested the 64-bit values, so a far-off position cannot wrap
    // onto a real cell.
    return TCell{int32_t(column), int32_t(row)};
}

TRect CellsSpanning(TCell a, TCell b)
{
    // The + 1 makes the far edges exclusive: columns 5 and 3 span 3 to 6.
    return {std::min(a.column, b.column), std::min(a.row, b.row), std::max(a.column, b.column) + 1,
        std::max(a.row, b.row) + 1};
}

uint16_t EmptyValue(TLayerId layer) { return layer == TLayerId::Hit ? HitNone : ChipNone; }

std::optional<uint16_t> ReadLayerCell(TLayerId layer, TCell cell)
{
    std::optional<uint16_t> value;
    StageLayer(layer, [&](const auto& cells, auto) {
        if (cells.Contains(cell.column, cell.row))
            value = cells[cell.column][cell.row];
    });
    return value;
}

std::optional<TCellChange> WriteLayerCell(TLayerId layer, TCell cell, uint16_t value)
{
    std::optional<TCellChange> change;
    StageLayer(layer, [&](auto& cells, auto empty) {
        using Cell = decltype(empty);
        if (!cells.Contains(cell.column, cell.row))
            return;
        Cell& stored = cells[cell.column][cell.row];
        // Narrowed before the comparison: in the hit layer 0x1FF becomes 0xFF, which is no change
        // where 0xFF is already stored.
        const Cell next = Cell(value);
        if (stored == next)
            return;
        change = TCellChange{layer, cell, stored, next};
        stored = next;
    });
    return change;
}
