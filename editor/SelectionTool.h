#pragma once
// The selection: a left drag selects a rectangle of cells (framed in white over the view), the
// middle button clears it, and the right button opens the menu of copy, cut and paste. What the
// clipboard does to the stage is in stage/Clipboard.
#include "editor/Tool.h"

class TSelectionTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
};
