/*
 * Supplies the line's cells, anchor to end, and the step's name.
 */
#include "editor/tools/LineTool.h"

#include "stage/Shapes.h"
#include "stage/StepNames.h"

std::vector<TCell> TLineTool::Cells(const TShapeDrag& drag) const { return LineCells(drag.anchor, drag.end); }

const QString& TLineTool::Step() const { return StepName::Line; }
