#pragma once
// The pen's stamp: a block of values that the pen puts down whole, its top-left cell under the
// pointer. It is a block of chips chosen on the chip palette or of cells picked from the edit
// layer; else, as before there were stamps, the one cell of the current chip, which it becomes
// again whenever a single chip is chosen. Flips reorder the cells; the chips themselves are not
// mirrored, since the stage file has no bit for that.
#include "stage/BitMask.h"
#include "stage/LayerCell.h"
#include "stage/RandomValues.h"

#include <optional>
#include <vector>

struct TStamp {
    int32_t width = 1;
    int32_t height = 1;
    // Column by column, as the layers store their cells; empty while the stamp is one cell.
    std::vector<uint16_t> values;
    // Values of the hit layer; else chips.
    bool hit = false;
    // The block of the chip palette it was chosen on, in chips, which the palette frames.
    std::optional<TRect> sheetBlock;

    uint16_t At(int32_t i, int32_t j) const { return values[size_t(i) * size_t(height) + size_t(j)]; }
};

inline TStamp PenStamp;

// ランダム: where the stamp is a block, the pen, the line, the ellipse, the rectangle and the bucket
// put one of its values at each cell, drawn at random, instead of the whole block. A stamp of one
// cell is unchanged by it.
inline bool StampRandom = false;

// The pen puts a block down on this edit layer: the stamp has more than one cell and holds values
// of the layer's kind (chips for the background and foreground, hit values for the hit layer).
// Elsewhere the pen paints the current chip.
bool StampCovers(TLayerId layer);

// ランダム is on and the stamp covers the layer: each cell gets RandomStampValue.
bool StampRandomCovers(TLayerId layer);

// One of the stamp's values at random, every cell of the block as likely as another, so that a
// value the block holds k times is k times as likely. The stamp must be a block.
uint16_t RandomStampValue();

// The stamp's values and a seed taken from the same draws, for a fill's cells
// (stage/RandomValues.h). The stamp must be a block.
TRandomValues RandomStampDraws();

// Starts the draws afresh from a seed, so that a run can be repeated.
void SeedStampRandom(uint32_t seed);

// The stamp becomes one cell again. True when it was a block.
bool DropStamp();

// The stamp of a block of the chip palette, in chips (16 a row: chip row x 16 + column); the
// current chip becomes its top-left chip. A block of one chip makes the stamp one cell.
void TakeStampFromSheet(const TRect& chips);

// The stamp of the cells of rect in the edit layer, cut down to the layer (hit values as they
// are). False, changing nothing, when the id names no layer or less than two cells of rect lie
// on it: a single cell is picked as the current chip (PickChip).
bool TakeStampFromLayer(TLayerId layer, const TRect& rect);

// Flips the stamp left to right, or top to bottom. False, changing nothing, for a stamp of one
// cell.
bool FlipStamp(bool leftRight);

// Flips a block of width x height values stored column by column: left to right (whole columns
// change places) or top to bottom (each column reversed). The stamp and the clipboard's blocks
// turn over alike.
void FlipBlock(uint16_t* values, int32_t width, int32_t height, bool leftRight);

// The cells one stroke of the stamp has painted, so that no cell is painted twice in one stroke
// however the block's places overlap along a drag.
class TStampStroke {
public:
    // A new stroke: no cell painted yet.
    void Begin();
    // True the first time a cell is asked about in the stroke; cells beyond the stage that the
    // stroke began on are not remembered.
    bool First(int32_t column, int32_t row);

private:
    int32_t columns_ = 0, rows_ = 0;
    TBitMask painted_; // made at the first cell, over the layers' cells
};

// Puts the stamp down on the edit layer with its top-left cell at (column, row), cut at the
// layer's edges and leaving out the cells the stroke painted already; the hit layer takes the low
// 8 bits. The cells whose value changed; none for a stamp of one cell.
TCellChanges PutStamp(TLayerId layer, int64_t column, int64_t row, TStampStroke& stroke);
