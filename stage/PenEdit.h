#pragma once
// The pen's edits of single cells, and the pointer over the stage view. A point of the view lies
// at stage pixel (X + ViewPosX x 256, Y + ViewPosY x 224) at zoom 1, and in general where
// stage/ViewZoom.h places it; its cell is pixel div 16, truncating toward zero.
#include "stage/LayerCell.h"

#include <optional>

// The cell that a press or a release at a view point reaches: nothing when the pixel lies left
// of, above, right of or below the stage, or in its last, partial cell.
std::optional<TCell> CellUnderViewPixel(int X, int Y);

// The cell of the stage nearest to a view point: the cell under it, or beyond the stage's edges
// the cell of the edge; the last, partial cell counts as beyond. Nothing when the stage has no
// cells.
std::optional<TCell> NearestCellToViewPixel(int X, int Y);

// Puts the pointer at a view point: MousePosX and MousePosY become its stage pixel, also off
// the stage. Returns their cell, which may lie off the stage; pixels -15 to -1 give cell 0.
TCell MovePointerTo(int X, int Y);

// The cell of the pointer's stage pixel (MousePosX, MousePosY), as MovePointerTo returned it.
TCell PointerCell();

// What the pen puts down in an edit layer: the low 16 bits of CurMapChip in the chip layers,
// the low 8 bits of CurHitChip in the hit layer.
uint16_t PenValue(TLayerId layer);

// Paint stores the pen value, erase the empty value, in a cell of the edit layer. The change,
// or nothing when the cell already held that value or lies off the stage.
std::optional<TCellChange> PaintCell(TLayerId layer, TCell cell);
std::optional<TCellChange> EraseCell(TLayerId layer, TCell cell);

// Takes the cell's value of the edit layer as the current chip: CurMapChip from a chip layer,
// where an empty cell gives the other chip layer's value (even when that is empty too), or
// CurHitChip from the hit layer. Values are taken unsigned. False, changing nothing, when the
// id names no layer or the cell lies off the stage.
bool PickChip(TLayerId layer, TCell cell);

// Exchanges the background and foreground values of a cell; the hit layer stays. The changed
// cells: none when both hold the same value or the cell lies off the stage.
TCellChanges SwapChipLayers(TCell cell);
