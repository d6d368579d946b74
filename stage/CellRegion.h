#pragma once
// The cells of one layer that a fill changed, kept small enough for the history: a fill can
// change millions of cells, and a record of 16 bytes a cell (TCellChange) would outgrow the
// history at once.
//
// The cells are held as one bit for every cell of their bounding rectangle, or, where that costs
// more (a thin diagonal region across a large rectangle), as a list of 3-byte positions inside
// the rectangle: a stage has fewer than 2^23 cells, so 3 bytes name any of them. Either way a
// region takes at most 3 bytes a cell.
#include "stage/BitMask.h"
#include "stage/LayerCell.h"
#include "stage/RandomValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TCellRegion {
public:
    TCellRegion() = default; // no cells

    // The cells whose bit is set in a mask over the rectangle `area`, bit (column - area.Left) x
    // its height + (row - area.Top). `bounds` is the bounding rectangle of the set bits, inside
    // area, and `count` how many there are. Throws std::bad_alloc.
    static TCellRegion FromMask(const TRect& area, TBitMask mask, const TRect& bounds, size_t count);

    size_t Count() const { return count_; }
    const TRect& Bounds() const { return bounds_; }
    // The bytes the cells take.
    size_t Bytes() const { return mask_.Bytes() + positions_.capacity(); }

    // Calls run(column, firstRow, endRow) for every run of cells down a column (endRow exclusive),
    // column by column from the left, each column from the top: the order the layers store them.
    template <typename Run> void ForEachRun(Run run) const
    {
        const int32_t height = bounds_.Bottom - bounds_.Top;
        if (positions_.empty() && count_ == size_t(bounds_.Right - bounds_.Left) * size_t(height)) {
            // Every cell of the rectangle: no bit needs a look.
            for (int32_t column = bounds_.Left; column < bounds_.Right; ++column)
                run(column, bounds_.Top, bounds_.Bottom);
            return;
        }
        if (positions_.empty()) {
            for (int32_t i = 0; mask_.Bytes() != 0 && i < bounds_.Right - bounds_.Left; ++i) {
                const size_t base = size_t(i) * size_t(height), end = base + size_t(height);
                for (size_t top = mask_.Find(base, end, true); top < end;) {
                    const size_t bottom = mask_.Find(top, end, false);
                    run(bounds_.Left + i, bounds_.Top + int32_t(top - base), bounds_.Top + int32_t(bottom - base));
                    top = mask_.Find(bottom, end, true);
                }
            }
            return;
        }
        // Consecutive positions in one column make one run.
        const auto at = [&](size_t k) {
            return size_t(positions_[3 * k]) | size_t(positions_[3 * k + 1]) << 8 | size_t(positions_[3 * k + 2]) << 16;
        };
        for (size_t k = 0; k < count_;) {
            const size_t first = at(k);
            size_t last = first;
            for (++k; k < count_ && at(k) == last + 1 && (last + 1) % size_t(height) != 0; ++k)
                ++last;
            const int32_t column = bounds_.Left + int32_t(first / size_t(height));
            const int32_t top = bounds_.Top + int32_t(first % size_t(height));
            run(column, top, top + int32_t(last - first) + 1);
        }
    }

private:
    TRect bounds_;
    size_t count_ = 0;
    TBitMask mask_; // a bit for each cell of bounds_; none when the positions hold the cells
    std::vector<uint8_t> positions_; // 3 bytes each, low byte first, ascending
};

// What a fill changed: the cells of one layer, the values they held and the value they hold now.
struct TRegionChange {
    TLayerId layer = TLayerId::Back;
    TCellRegion cells;
    // One value that every cell held, or one for each cell in the order of ForEachRun.
    std::vector<uint16_t> before;
    uint16_t after = 0;
    // Where the cells took values drawn at random (the random bucket and rectangle), the value of
    // the k-th cell in the order of ForEachRun is afterDrawn.At(k), and `after` is not used.
    TRandomValues afterDrawn;

    // The value the k-th cell holds after the change.
    uint16_t After(size_t k) const { return afterDrawn.Empty() ? after : afterDrawn.At(k); }
};

// Writes the values the cells held before the change (its undo) or after it (its redo) into its
// layer. Cells that lie beyond the layer are left out.
void PutRegionBefore(const TRegionChange& change);
void PutRegionAfter(const TRegionChange& change);
