#pragma once
// What the line and the ellipse share: a left drag from the cell of the press to the stage's cell
// nearest to the pointer draws the shape over the view, and the release puts the pen's value in
// its cells (Ctrl at the press: the empty value) as one step. Escape or the right button during
// the drag ends it without a change. The shape itself, and whether the stamp's block goes down at
// each of its cells, is the tool's own. With ランダム on and a block stamp, each cell gets one of
// the block's values at random instead.
#include "editor/tools/Tool.h"
#include "stage/LayerCell.h"

#include <QString>
#include <optional>
#include <vector>

class TShapeTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    bool KeyPress(const QKeyEvent& event) override;
    void Leave() override;

protected:
    // A drag under way: its two cells, the keys held at its press, and Shift as it is now.
    struct TShapeDrag {
        TCell anchor;
        TCell end;
        TShiftState press;
        bool shift = false;
    };

    // The shape's cells, which may lie off the stage.
    virtual std::vector<TCell> Cells(const TShapeDrag& drag) const = 0;
    // The cells framed while erasing, where a preview of the empty value would show nothing, and
    // while the values are drawn at random.
    virtual std::vector<TCell> FramedCells(const TShapeDrag& drag) const { return Cells(drag); }
    // The name of the step the release records.
    virtual const QString& Step() const = 0;
    // The stamp's block goes down at every cell, no cell twice, when it covers the edit layer.
    virtual bool PutsStamp() const { return false; }

private:
    bool Stamping(const TShapeDrag& drag) const;
    // The shape's values over the cells the view shows, as a block.
    void DrawPreview(TBitmap& view, const TShapeDrag& drag) const;
    void Cancel();

    std::optional<TShapeDrag> drag_;
};
