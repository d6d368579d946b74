/*
 * Keeps the pen's block of values in PenStamp: takes it from the palette or a layer, flips it,
 * draws from it at random and hands it to WriteBlock to be put down. A block is recognised by
 * having more than one value. Single random values and the seeds for fills come from one shared
 * sequence. A stroke starts with Begin, and the same TStampStroke then goes with each PutStamp of
 * that stroke.
 */
#include "stage/Stamp.h"

#include "stage/BlockWrite.h"

#include <algorithm>
#include <random>

namespace {

// The stamp's draws: a seed, and how many outputs of its sequence (RandomValues.h) were taken.
struct TStampDraws {
    uint64_t seed = 0;
    uint64_t taken = 0;
    uint64_t Next() { return RandomOutput(seed, taken++); }
};

TStampDraws& StampDraws()
{
    // Seeded at the first use from two 32-bit draws, one for each half; the cast comes first
    // because a 32-bit value cannot be shifted by 32.
    static TStampDraws draws{uint64_t(std::random_device{}()) << 32 | std::random_device{}()};
    return draws;
}

} // namespace

bool StampCovers(TLayerId layer)
{
    const bool block = PenStamp.values.size() > 1;
    return block &&
        (layer == TLayerId::Hit ? PenStamp.hit : !PenStamp.hit && (layer == TLayerId::Back || layer == TLayerId::Fore));
}

bool StampRandomCovers(TLayerId layer) { return StampRandom && StampCovers(layer); }

uint16_t RandomStampValue()
{
    return PenStamp.values[RandomEntry(uint32_t(StampDraws().Next()), PenStamp.values.size())];
}

// Spends one draw of the sequence, however many cells the fill goes on to cover.
TRandomValues RandomStampDraws() { return {PenStamp.values, StampDraws().Next()}; }

// Also sets the count of taken outputs back to 0.
void SeedStampRandom(uint32_t seed) { StampDraws() = {seed}; }

bool DropStamp()
{
    const bool block = PenStamp.values.size() > 1;
    PenStamp = {};
    return block;
}

void TakeStampFromSheet(const TRect& chips)
{
    // Set before the size test, so a block of one chip still chooses its chip. Left 3, Top 2 gives
    // 2 x 16 + 3 = 35.
    CurMapChip = chips.Top * 16 + chips.Left;
    TStamp stamp{chips.Right - chips.Left, chips.Bottom - chips.Top, {}, false, chips};
    if (stamp.width * stamp.height <= 1) {
        DropStamp();
        return;
    }
    // Columns outside, rows inside, the order At reads: the 2 x 2 block from chip 35 is stored as
    // 35, 51, 36, 52.
    for (int32_t c = chips.Left; c < chips.Right; ++c)
        for (int32_t r = chips.Top; r < chips.Bottom; ++r)
            stamp.values.push_back(uint16_t(r * 16 + c));
    PenStamp = std::move(stamp);
}

bool TakeStampFromLayer(TLayerId layer, const TRect& rect)
{
    bool taken = false;
    StageLayer(layer, [&](const auto& cells, auto) {
        const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
        const int32_t right = std::min(rect.Right, cells.Columns()), bottom = std::min(rect.Bottom, cells.Rows());
        // Leaving here keeps the old stamp and `taken` false, as does an id that names no layer,
        // for which this function is not called at all.
        if (right <= left || bottom <= top || int64_t(right - left) * (bottom - top) < 2)
            return;
        TStamp stamp{right - left, bottom - top, {}, layer == TLayerId::Hit, std::nullopt};
        stamp.values.reserve(size_t(stamp.width) * size_t(stamp.height));
        for (int32_t c = left; c < right; ++c)
            stamp.values.insert(stamp.values.end(), cells[c] + top, cells[c] + bottom);
        PenStamp = std::move(stamp);
        taken = true;
    });
    return taken;
}

bool FlipStamp(bool leftRight)
{
    TStamp& stamp = PenStamp;
    // FlipBlock trusts width and height, so they must match the number of values before it runs.
    if (stamp.values.size() < 2 || stamp.values.size() != size_t(stamp.width) * size_t(stamp.height))
        return false;
    FlipBlock(stamp.values.data(), stamp.width, stamp.height, leftRight);
    return true;
}

void FlipBlock(uint16_t* values, int32_t width, int32_t height, bool leftRight)
{
    const size_t rows = size_t(std::max(height, 0)), columns = size_t(std::max(width, 0));
    if (leftRight) {
        // With no columns, j wraps round to the largest size_t, and the test of columns stops the
        // loop. The middle column of an odd width stays in place.
        for (size_t i = 0, j = columns - 1; columns > 0 && i < j; ++i, --j)
            std::swap_ranges(values + i * rows, values + (i + 1) * rows, values + j * rows);
    } else {
        for (size_t i = 0; i < columns; ++i)
            std::reverse(values + i * rows, values + (i + 1) * rows);
    }
}

void TStampStroke::Begin()
{
    columns_ = rows_ = 0;
    painted_ = {};
}

bool TStampStroke::First(int32_t column, int32_t row)
{
    if (painted_.Empty()) {
        // The size is held for the whole stroke, so that a cell keeps its bit: with 28 rows,
        // column 2, row 5 is bit 61.
        columns_ = MapBack.Columns();
        rows_ = MapBack.Rows();
        painted_ = TBitMask(size_t(columns_) * size_t(rows_));
    }
    // True each time for a cell outside, so the answer does not mean that the cell exists.
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return true;
    const size_t at = size_t(column) * size_t(rows_) + size_t(row);
    if (painted_.Test(at))
        return false;
    painted_.Set(at);
    return true;
}

TCellChanges PutStamp(TLayerId layer, int64_t column, int64_t row, TStampStroke& stroke)
{
    const TStamp& stamp = PenStamp;
    return WriteBlock({&layer, 1}, stamp.values, stamp.width, stamp.height, column, row, &stroke);
}
