#pragma once
// The cells of the drawn shapes, the line and the ellipse, worked out on cells alone: the tools
// cut them down to the stage and put the values in.
#include "platform/Geometry.h"
#include "stage/LayerCell.h"

#include <vector>

// The straight line of cells from one cell to another, both included, in order from `from`: every
// step moves one cell along the longer axis (the columns when both are as long) and, on the
// shorter axis, to the cell nearest to the exact line through the two cells' centres, so that
// neighbours touch at a side or a corner and no cell comes twice. Where the exact line passes
// midway between two cells the one toward the larger coordinate is taken, reckoned from the end
// with the smaller coordinate on the longer axis, so a line has the same cells whichever end it is
// drawn from.
std::vector<TCell> LineCells(TCell from, TCell to);

// The cells of the ellipse inscribed in a box of cells (Right and Bottom exclusive): those whose
// centre lies on or inside the ellipse that touches the middles of the box's sides, row by row
// from the top, each row from the left. A square box gives a circle, a box one cell wide or high
// the whole box, an empty box nothing. The outline is the cells of the filled ellipse that have a
// side on a cell outside it.
std::vector<TCell> EllipseCells(TRect box, bool outlineOnly);

// The cells of a rectangle of cells (Right and Bottom exclusive) that have a side on a cell
// outside it, each once, row by row from the top: the whole rectangle when it is one or two cells
// wide or high.
std::vector<TCell> RectangleOutline(TRect rect);
