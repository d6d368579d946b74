/*
 * Turns view points into stage pixels and cells, and applies the pen to single cells. Positions go
 * through StageX and StageY, which use the current view's place and zoom; edits go through
 * WriteLayerCell, whose change records are returned to the caller.
 */
#include "stage/PenEdit.h"

#include <algorithm>

namespace {

// Every tool reaches the stage through these two, at every zoom. Wide arithmetic: the point may
// lie far outside the view while a button is held.
int64_t StageX(int X)
{
    const TViewPlace view = CurrentViewPlace();
    return StageAtView(view.left, view.zoom, X);
}
int64_t StageY(int Y)
{
    const TViewPlace view = CurrentViewPlace();
    return StageAtView(view.top, view.zoom, Y);
}

} // namespace

std::optional<TCell> CellUnderViewPixel(int X, int Y)
{
    const int64_t x = StageX(X), y = StageY(Y);
    // Tested in pixels, before dividing: -5 / 16 truncates to 0, so a point just left of the stage
    // would otherwise hit column 0.
    if (x < 0 || y < 0 || x >= StageWidth || y >= StageHeight)
        return std::nullopt;
    return StageCell(x / CellSize, y / CellSize);
}

std::optional<TCell> NearestCellToViewPixel(int X, int Y)
{
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    // std::clamp needs its upper bound, columns - 1 or rows - 1, to be no less than 0.
    if (columns == 0 || rows == 0)
        return std::nullopt;
    return TCell{int32_t(std::clamp<int64_t>(StageX(X) / CellSize, 0, columns - 1)),
        int32_t(std::clamp<int64_t>(StageY(Y) / CellSize, 0, rows - 1))};
}

TCell MovePointerTo(int X, int Y)
{
    // PointerCell works from these stored stage pixels and does not ask for the view again.
    MousePosX = int32_t(StageX(X));
    MousePosY = int32_t(StageY(Y));
    return PointerCell();
}

TCell PointerCell() { return {MousePosX / CellSize, MousePosY / CellSize}; }

uint16_t PenValue(TLayerId layer) { return layer == TLayerId::Hit ? uint8_t(CurHitChip) : uint16_t(CurMapChip); }

std::optional<TCellChange> PaintCell(TLayerId layer, TCell cell)
{
    return WriteLayerCell(layer, cell, PenValue(layer));
}

std::optional<TCellChange> EraseCell(TLayerId layer, TCell cell)
{
    return WriteLayerCell(layer, cell, EmptyValue(layer));
}

bool PickChip(TLayerId layer, TCell cell)
{
    const std::optional<uint16_t> value = ReadLayerCell(layer, cell);
    if (!value)
        return false;
    if (layer == TLayerId::Hit) {
        CurHitChip = *value;
        return true;
    }
    const TLayerId other = layer == TLayerId::Back ? TLayerId::Fore : TLayerId::Back;
    // An empty background cell over a foreground value of 7 picks 7; with both empty the current
    // chip becomes ChipNone.
    CurMapChip = *value != ChipNone ? *value : ReadLayerCell(other, cell).value_or(ChipNone);
    return true;
}

TCellChanges SwapChipLayers(TCell cell)
{
    const std::optional<uint16_t> back = ReadLayerCell(TLayerId::Back, cell),
                                  fore = ReadLayerCell(TLayerId::Fore, cell);
    // With equal values left out here, both records below are real changes.
    if (!back || !fore || *back == *fore)
        return {};
    // The record first: when memory for it runs out, no cell has changed.
    TCellChanges changes{{TLayerId::Back, cell, *back, *fore}, {TLayerId::Fore, cell, *fore, *back}};
    // Writes the values read beforehand, so the second write does not depend on what the first one
    // stored.
    for (const TCellChange& change : changes)
        WriteLayerCell(change.layer, change.cell, change.after);
    return changes;
}
