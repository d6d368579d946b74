/*
 * Turns a fill's bit mask into a compact record of the changed cells, and later writes such a
 * record back into its layer as undo or redo. FromMask walks the mask in runs down the columns and
 * picks one of two forms by their size. PutRegion walks the region in that same order, which ties
 * the k-th recorded value to the k-th cell.
 */
#include "stage/CellRegion.h"

#include <algorithm>
#include <utility>

TCellRegion TCellRegion::FromMask(const TRect& area, TBitMask mask, const TRect& bounds, size_t count)
{
    TCellRegion region;
    if (count == 0)
        return region;
    region.bounds_ = bounds;
    region.count_ = count;
    const size_t areaHeight = size_t(area.Bottom - area.Top);
    const size_t width = size_t(bounds.Right - bounds.Left), height = size_t(bounds.Bottom - bounds.Top);
    const size_t cells = width * height;
    // Every set bit of the area's mask inside bounds, column by column.
    const auto forEachRun = [&](auto use) {
        for (size_t i = 0; i < width; ++i) {
            // The mask is laid out by area, not by bounds: with area at (10, 20) and 8 high and
            // bounds starting at (12, 23), the first column starts at bit 2 * 8 + 3 = 19.
            const size_t base = (size_t(bounds.Left - area.Left) + i) * areaHeight + size_t(bounds.Top - area.Top);
            for (size_t top = mask.Find(base, base + height, true); top < base + height;) {
                const size_t bottom = mask.Find(top, base + height, false);
                use(i * height + (top - base), i * height + (bottom - base));
                top = mask.Find(bottom, base + height, true);
            }
        }
    };

    const size_t maskBytes = (cells + 63) / 64 * sizeof(uint64_t);
    // A 1000 x 1000 rectangle costs 125000 bytes as bits, so a diagonal of 1000 cells becomes
    // positions at 3000 bytes. Above 2^24 cells a position could outgrow its 3 bytes, so
    // rectangles that large keep the bits.
    if (maskBytes <= 3 * count || cells >= size_t(1) << 24) {
        if (bounds == area) {
            region.mask_ = std::move(mask);
        } else {
            TBitMask cut(cells);
            forEachRun([&](size_t from, size_t to) { cut.SetRange(from, to); });
            region.mask_ = std::move(cut);
        }
        return region;
    }
    region.positions_.reserve(3 * count);
    forEachRun([&](size_t from, size_t to) {
        for (size_t at = from; at < to; ++at)
            region.positions_.insert(region.positions_.end(), {uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16)});
    });
    return region;
}

namespace {

void PutRegion(const TRegionChange& change, bool before)
{
    if (before && change.before.empty())
        return;
    const bool each = before ? change.before.size() > 1 : !change.afterDrawn.Empty();
    StageLayer(change.layer, [&](auto& cells, auto empty) {
        using Cell = decltype(empty);
        const Cell value = Cell(before ? change.before[0] : change.after);
        size_t next = 0; // the place in the change of the run's first cell
        change.cells.ForEachRun([&](int32_t column, int32_t top, int32_t end) {
            const int32_t stop = std::min(end, cells.Rows());
            if (column >= 0 && column < cells.Columns() && top >= 0 && top < stop) {
                Cell* out = cells[column] + top;
                if (each && before) {
                    for (int32_t k = 0; k < stop - top && next + size_t(k) < change.before.size(); ++k)
                        out[k] = Cell(change.before[next + size_t(k)]);
                } else if (each) {
                    change.afterDrawn.Put(out, next, size_t(stop - top));
                } else {
                    FillCells(out, size_t(stop - top), value);
                }
            }
            // Counts the whole run even where it was clipped or skipped, since the values are
            // numbered by the region's cells: rows 5 to 9 on a layer of 8 rows write 3 values but
            // move next on by 5.
            next += size_t(end - top);
        });
    });
}

} // namespace

void PutRegionBefore(const TRegionChange& change) { PutRegion(change, true); }
void PutRegionAfter(const TRegionChange& change) { PutRegion(change, false); }
