#pragma once
// The ellipse: a left drag spans a box of cells as the rectangle does, and the release fills the
// ellipse inscribed in it (stage/Shapes.h) as one step, shown over the view meanwhile. Shift makes
// the box square, a circle, reaching from the press's cell toward the pointer as far as the longer
// side; Alt at the press puts only the outline.
#include "editor/tools/ShapeTool.h"

class TEllipseTool : public TShapeTool {
public:
    using TShapeTool::TShapeTool;

protected:
    std::vector<TCell> Cells(const TShapeDrag& drag) const override;
    std::vector<TCell> FramedCells(const TShapeDrag& drag) const override;
    const QString& Step() const override;

private:
    static TRect Box(const TShapeDrag& drag);
};
