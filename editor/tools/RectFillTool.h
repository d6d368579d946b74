#pragma once
// The rectangle: a left drag spans a rectangle of cells, framed over the view as the selection is
// but in yellow, and the release fills it with the pen's value (Ctrl at the press: the empty
// value; Alt: only its outline), one step. Escape or the right button during the drag ends it
// without filling. With ランダム on and a block stamp, each cell gets one of the block's values at
// random.
#include "editor/tools/Tool.h"
#include "stage/LayerCell.h"

#include <optional>

class TRectFillTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    bool KeyPress(const QKeyEvent& event) override;
    void Leave() override;

private:
    // The rectangle from the anchor to the corner, both inside.
    TRect Spanned() const;
    void Cancel();

    std::optional<TCell> anchor_; // the cell of the press, while the drag lasts
    TCell corner_; // the stage's cell nearest to the pointer
    bool erase_ = false;
    bool outline_ = false; // Alt at the press: only the rectangle's outline is put
};
