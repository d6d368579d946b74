#pragma once
// The line: a left drag draws the straight line of cells from the press's cell to the pointer's
// (stage/Shapes.h), shown over the view, and the release puts it down as one step. With a block
// stamp the block goes down at every cell of the line, its top-left cell there, no cell twice.
#include "editor/tools/ShapeTool.h"

class TLineTool : public TShapeTool {
public:
    using TShapeTool::TShapeTool;

protected:
    std::vector<TCell> Cells(const TShapeDrag& drag) const override;
    const QString& Step() const override;
    bool PutsStamp() const override { return true; }
};
