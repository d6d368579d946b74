#pragma once
// The pen: the left button paints the edit layer with the current chip (Ctrl: erases), a drag
// paints on, and the whole stroke is one step; the right button picks the chip under the pointer;
// the middle button swaps the cell's background and foreground.
#include "editor/Tool.h"

class TPenTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Leave() override;
};
