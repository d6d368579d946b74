#pragma once
// The line and the ellipse, one tool of two shapes: a left drag from the cell of the press to the
// stage's cell nearest to the pointer draws the shape (stage/Shapes.h) over the view, and the
// release puts the pen's value in its cells (Ctrl at the press: the empty value) as one step.
// Escape or the right button during the drag ends it without a change. While erasing the cells
// are framed in yellow, else their values show translucent. With ランダム on and a block stamp,
// each cell gets one of the block's values at random.
//
// The line runs from the press's cell to the pointer's; with a block stamp the block goes down at
// each of its cells, no cell twice. The ellipse is inscribed in the box the drag spans, as the
// rectangle's; Shift makes the box square (a circle) toward the pointer as far as its longer side,
// Alt at the press puts only the outline.
#include "editor/tools/Tool.h"
#include "stage/LayerCell.h"

#include <optional>
#include <vector>

enum class TShape { Line, Ellipse };

class TShapeTool : public TTool {
public:
    TShapeTool(TToolHost& host, TShape shape) : TTool(host), shape_(shape) { }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    bool KeyPress(const QKeyEvent& event) override;
    void Leave() override;

private:
    // A drag under way: its two cells, the keys held at its press, and Shift as it is now.
    struct TShapeDrag {
        TCell anchor;
        TCell end;
        TShiftState press;
        bool shift = false;
    };

    // The shape's cells, which may lie off the stage.
    std::vector<TCell> Cells(const TShapeDrag& drag) const;
    // The cells framed while erasing, where a preview of the empty value would show nothing, and
    // while the values are drawn at random: the ellipse's outline.
    std::vector<TCell> FramedCells(const TShapeDrag& drag) const;
    // The ellipse's box.
    static TRect Box(const TShapeDrag& drag);
    bool Stamping(const TShapeDrag& drag) const;
    // The shape's values over the cells the view shows, as a block.
    void DrawPreview(TBitmap& view, const TShapeDrag& drag) const;
    void Cancel();

    const TShape shape_;
    std::optional<TShapeDrag> drag_;
};
