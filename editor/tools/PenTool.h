#pragma once
// The pen: the left button paints the edit layer with the current chip (Ctrl: erases), a drag
// paints on, and the whole stroke is one step; the right button picks the chip under the pointer;
// the middle button swaps the cell's background and foreground.
//
// With a block stamp (stage/Stamp) the left button puts the whole block down, its top-left cell
// under the pointer, and a drag puts it down at every cell the pointer reaches, no cell twice in
// one stroke; the block shows translucent under the pointer before the press. A right drag picks
// the block of cells it spans as the stamp, framed while it lasts. With ランダム on, each cell the
// stroke reaches gets one of the block's values at random instead, once a stroke, and no block
// shows.
//
// Shift + the left button draws a line (stage/Shapes.h) from the last cell the pen painted to the
// cell of the press, each of its cells painted as a drag would paint it, as the start of the
// stroke the press begins; with no cell painted yet, only the cell of the press.
#include "editor/tools/Tool.h"
#include "stage/LayerCell.h"
#include "stage/Stamp.h"

#include <optional>

class TPenTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    void MouseLeave() override;
    void Leave() override;

private:
    // The block from the pick's first cell to the stage's cell nearest to the pointer.
    TRect PickedBlock(int x, int y) const;
    // The block shows under the pointer: it goes down whole.
    static bool ShowsBlock(TLayerId layer);
    // Paints one cell of the stroke with the chip, the block or a random value (erase: empties
    // it); the cells whose value changed.
    TCellChanges PaintAt(TLayerId layer, TCell cell, bool erase);

    TStampStroke stroke_;
    // Where the pointer is over the view, for the stamp's preview; none once it has left.
    std::optional<TCell> pointer_;
    // The last cell of the stage the left button painted (or erased), where a Shift press's line
    // begins; kept from stroke to stroke.
    std::optional<TCell> lastPainted_;
    // A right drag: the cell it began on, and the block it picked so far (none while it has not
    // left that cell).
    std::optional<TCell> pickAnchor_;
    std::optional<TRect> picked_;
};
