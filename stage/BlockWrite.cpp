/*
 * Clips a block of values to the layers it is meant for, compares it with the cells underneath and
 * collects the differences. The cells change only in a second pass, through WriteLayerCell, once
 * that list is complete. The same list goes back to the caller as the record of the write.
 */
#include "stage/BlockWrite.h"

#include "stage/Stamp.h"

#include <algorithm>

TCellChanges WriteBlock(std::span<const TLayerId> layers, std::span<const uint16_t> values, int32_t width,
    int32_t height, int64_t column, int64_t row, TStampStroke* stroke)
{
    TCellChanges changes;
    const size_t perLayer = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    if (perLayer == 0 || values.size() != perLayer * layers.size())
        return changes;
    for (size_t k = 0; k < layers.size(); ++k) {
        const TLayerId layer = layers[k];
        const uint16_t* block = values.data() + k * perLayer;
        StageLayer(layer, [&](const auto& cells, auto empty) {
            using Cell = decltype(empty);
            // A block 4 wide at column -2 gives left 0 and right 2 at most, so c - column starts
            // at 2 and the block's first two columns are passed over.
            const int64_t left = std::max<int64_t>(column, 0), top = std::max<int64_t>(row, 0);
            const int64_t right = std::min<int64_t>(column + width, cells.Columns());
            const int64_t bottom = std::min<int64_t>(row + height, cells.Rows());
            for (int64_t c = left; c < right; ++c)
                for (int64_t r = top; r < bottom; ++r) {
                    const TCell cell{int32_t(c), int32_t(r)};
                    if (stroke && !stroke->First(cell.column, cell.row))
                        continue;
                    const Cell value = Cell(block[size_t(c - column) * size_t(height) + size_t(r - row)]);
                    const Cell old = cells[cell.column][cell.row];
                    if (old != value)
                        changes.push_back({layer, cell, old, value});
                }
        });
    }
    for (const TCellChange& change : changes)
        WriteLayerCell(change.layer, change.cell, change.after);
    return changes;
}
