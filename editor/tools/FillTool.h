#pragma once
// The bucket: a left click fills the region of the edit layer that holds the clicked cell's value
// with the pen's value (Ctrl: the empty value), inside the selection when there is one. The
// selection's frame shows, as it bounds the fill. What the fill does to the stage is in
// stage/Fill.
#include "editor/tools/Tool.h"

class TFillTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
};
