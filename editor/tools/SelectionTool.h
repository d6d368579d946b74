#pragma once
// The selection: a left drag selects a rectangle of cells (framed in white over the view), the
// middle button clears it, and the right button opens the menu of copy, cut and paste. What the
// clipboard does to the stage is in stage/Clipboard.
//
// A left drag that begins inside the selection and leaves its first cell moves the selected cells
// of the edit layer instead (of all three layers with Alt at the press): the block follows the
// pointer as a preview, and the release puts it down, empties the cells it left and moves the
// selection with it, one step. Escape during the drag puts everything back as it was. A click
// inside the selection that does not leave its cell selects that cell, as any click does.
#include "editor/tools/Tool.h"
#include "stage/Clipboard.h"

#include <optional>

class TSelectionTool : public TTool {
public:
    using TTool::TTool;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawOver(TBitmap& view) const override;
    bool KeyPress(const QKeyEvent& event) override;
    void Leave() override;

    // Makes rect the selection, as a drag from its top-left to its bottom-right cell does.
    static void Select(const TRect& rect);

private:
    // A press inside the selection: the selection and the cell it began on; the block once the
    // pointer has left that cell, and how far it has gone.
    struct TMove {
        TRect selection;
        TCell from;
        bool allLayers = false;
        std::optional<TClipBlock> block;
        int64_t dx = 0, dy = 0;
    };
    void CancelMove();

    std::optional<TMove> move_;
    // Escape ended a move while the button is still down: its release selects nothing.
    bool releaseEndsCancelledMove_ = false;
};
