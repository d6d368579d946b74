#include "editor/tools/EllipseTool.h"

#include "stage/Shapes.h"
#include "stage/StepNames.h"

#include <algorithm>
#include <cstdlib>

std::vector<TCell> TEllipseTool::Cells(const TShapeDrag& drag) const { return EllipseCells(Box(drag), drag.press.Alt); }

std::vector<TCell> TEllipseTool::FramedCells(const TShapeDrag& drag) const { return EllipseCells(Box(drag), true); }

const QString& TEllipseTool::Step() const { return StepName::Ellipse; }

TRect TEllipseTool::Box(const TShapeDrag& drag)
{
    if (!drag.shift)
        return CellsSpanning(drag.anchor, drag.end);
    // The square's far corner lies toward the pointer; it may reach beyond the stage, whose cells
    // are left alone.
    const int32_t dColumns = drag.end.column - drag.anchor.column, dRows = drag.end.row - drag.anchor.row;
    const int32_t side = std::max(std::abs(dColumns), std::abs(dRows));
    const TCell corner{
        drag.anchor.column + (dColumns < 0 ? -side : side), drag.anchor.row + (dRows < 0 ? -side : side)};
    return CellsSpanning(drag.anchor, corner);
}
