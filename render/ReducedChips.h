#pragma once
// The chips of a sheet as a zoomed-out view shows them. A view that takes every step-th stage
// pixel, step dividing 16, takes the same 16 / step pixels along each axis of every chip; one
// whose step is a multiple of 16 takes one pixel of each. Kept apart, a cell's row of the view is
// then a short row of the reduced chips, instead of pixels picked one by one out of the sheet.
#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

// One layer's look-up: the rows of every chip, and of the empty cell, as that layer shows them.
struct TReducedLayer {
    const uint8_t* rows = nullptr; // the empty cell's square, then chip 0's, chip 1's, ...
    uint32_t chips = 0; // chip numbers below this have a square of their own
    int size = 1; // pixels along each side of a square

    // Which square chip n has among `chips`: ChipNone, a chip off the sheet or a hidden layer
    // (no chips) take the empty cell's, 0. Without a branch: chip numbers come in any order, and
    // a mispredicted jump costs more than the look-up.
    static size_t Square(uint16_t n, uint32_t chips) { return (uint32_t(n) + 1) & (0u - uint32_t(n < chips)); }

    // Row j of chip n's square.
    const uint8_t* Row(uint16_t n, int j) const
    {
        return rows + (Square(n, chips) * size_t(size) + size_t(j)) * size_t(size);
    }
};

class TReducedChips {
public:
    // Pixels (phaseX + step * i, phaseY + step * j) of every chip, for i and j below Size(); step
    // divides 16 or is 16 (a multiple of 16 takes what 16 takes), phases below step.
    TReducedChips(const TBitmap& sheet, int step, int phaseX, int phaseY);

    int Size() const { return size_; }
    // As the background shows them: the backdrop wherever a chip has no pixel.
    TReducedLayer Back(bool shown) const { return Layer(back_, shown); }
    // As the foreground shows them: transparent wherever a chip has no pixel.
    TReducedLayer Fore(bool shown) const { return Layer(fore_, shown); }

    bool Matches(uint64_t sheetVersion, int step, int phaseX, int phaseY) const
    {
        return sheetVersion == sheetVersion_ && step == step_ && phaseX == phaseX_ && phaseY == phaseY_;
    }

private:
    TReducedLayer Layer(const std::vector<uint8_t>& rows, bool shown) const
    {
        return {rows.data(), shown ? chips_ : 0, size_};
    }

    uint64_t sheetVersion_;
    int step_, phaseX_, phaseY_, size_;
    uint32_t chips_;
    std::vector<uint8_t> back_, fore_;
};

// The reduced chips of sheet, made again only when the sheet's content, the step or the phases
// differ from both of the last two pictures'. What it returns stays valid through the next call.
// For the window's thread.
const TReducedChips& ReducedChipsOf(const TBitmap& sheet, int step, int phaseX, int phaseY);
