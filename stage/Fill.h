#pragma once
// Filling areas of the edit layer: the bucket's region of one value and the rectangle. Each
// returns what it changed as one region (stage/CellRegion), which the history holds in at most
// 3 bytes a cell.
#include "stage/CellRegion.h"

#include <optional>

// Stores value in the 4-connected region of cells of the edit layer that hold the value of cell
// and that lie inside `within` (a rectangle of cells; the whole layer when there is none); the
// hit layer takes the low 8 bits. Nothing, changing nothing, when the id names no layer, the
// cell lies outside the layer or outside `within`, or it holds the value already.
//
// A scan-line fill down the columns (the layers' order) with a mark for every cell it reached,
// without recursion: a region of millions of cells would overflow the stack. While it runs it
// takes at most three eighths of a byte a cell of `within`: a bit a cell for the mark, as much
// again for the runs still to look at, and for a region of more such runs than that (a comb) one
// more bit a cell.
std::optional<TRegionChange> FillRegion(TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within);

// The change FillRegion would make, found without changing any cell (the work of the fill, which
// may run on a thread of its own while the layer is only read); PutRegionAfter makes it.
std::optional<TRegionChange> FindFillRegion(
    TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within);

// Stores value in every cell of the rectangle of cells `rect` (Right and Bottom exclusive, cut
// down to the layer); the hit layer takes the low 8 bits. Nothing when no cell changed.
std::optional<TRegionChange> FillRectangle(TLayerId layer, const TRect& rect, uint16_t value);

// As FillRectangle, but each cell of the rectangle takes a value drawn from `values` (the k-th
// cell in the layers' order the k-th draw), and every cell of it is part of the change.
std::optional<TRegionChange> FillRectangleAtRandom(TLayerId layer, const TRect& rect, TRandomValues values);
