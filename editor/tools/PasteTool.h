#pragma once
// A paste with a preview: the block shows translucent with its top-left cell under the pointer
// and follows it cell by cell; a left click puts it down (one step), the right button or Escape
// drops it and changes nothing (each on the button's release). 左右反転 and 上下反転 (X, Y) turn it
// over first. The tool table lends it the stage view for one paste and takes it back afterwards.
#include "editor/tools/Tool.h"
#include "stage/Clipboard.h"

#include <optional>

class TPasteTool : public TTool {
public:
    using TTool::TTool;
    // A new block to place, shown at the pointer's cell.
    void Begin(TClipBlock block);
    void Flip(bool leftRight);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    bool KeyPress(const QKeyEvent& event) override;
    void Leave() override;

    const TClipBlock& Block() const { return block_; }
    TCell Place() const { return place_; }

private:
    TClipBlock block_;
    TCell place_; // the block's top-left cell, which may lie off the stage
    std::optional<TMouseButton> pressed_; // the button whose release ends the paste
};
