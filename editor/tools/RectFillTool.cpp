/*
 * Turns a left press, drag and release into a filled rectangle, or its outline, on the edit layer.
 * The press stores the anchor cell and the Ctrl and Alt choices, moves update the corner, and the
 * release hands any changes to the host under one step name. A set anchor_ means a drag is
 * running: moves, releases, Escape and drawing do nothing without it, and corner_ counts only
 * beside it.
 */
#include "editor/tools/RectFillTool.h"

#include "render/StageView.h"
#include "stage/Fill.h"
#include "stage/PenEdit.h"
#include "stage/Shapes.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"

#include <QKeyEvent>

void TRectFillTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Tested before the cell lookup, so a right press off the stage also ends the drag.
    if (button == mbRight && anchor_) {
        Cancel();
        return;
    }
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (button != mbLeft || !cell)
        return;
    anchor_ = corner_ = *cell;
    erase_ = shift.Ctrl;
    outline_ = shift.Alt;
    host_.Redraw();
}

void TRectFillTool::MouseMove(TShiftState, int x, int y)
{
    if (!anchor_)
        return;
    const std::optional<TCell> corner = NearestCellToViewPixel(x, y);
    if (!corner || *corner == corner_)
        return;
    corner_ = *corner;
    host_.Redraw();
}

void TRectFillTool::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft || !anchor_)
        return;
    if (const std::optional<TCell> corner = NearestCellToViewPixel(x, y))
        corner_ = *corner;
    // Taken before the reset, since Spanned() reads anchor_; with anchor_ then empty, the next
    // redraw shows no frame.
    const TRect rect = Spanned();
    anchor_.reset();
    const TLayerId layer = host_.EditLayer();
    // Ctrl at the press wins over random values.
    const bool random = !erase_ && StampRandomCovers(layer);
    if (outline_) {
        // A frame of cells: few enough to record one by one.
        const uint16_t value = erase_ ? EmptyValue(layer) : PenValue(layer);
        host_.ApplyCells(StepName::FillRectangle, // the frame goes also when none changed
            WriteLayerCells(layer, RectangleOutline(rect), [&] { return random ? RandomStampValue() : value; }));
        return;
    }
    if (auto change = random ? FillRectangleAtRandom(layer, rect, RandomStampDraws())
                             : FillRectangle(layer, rect, erase_ ? EmptyValue(layer) : PenValue(layer)))
        host_.ApplyRegion(StepName::FillRectangle, std::move(*change));
    else
        host_.Redraw(); // the frame goes
}

void TRectFillTool::DrawOver(TBitmap& view) const
{
    if (anchor_)
        DrawCellFrame(view, Spanned(), FillFrameColour);
}

bool TRectFillTool::KeyPress(const QKeyEvent& event)
{
    if (!anchor_ || event.key() != Qt::Key_Escape)
        return false;
    Cancel();
    return true;
}

void TRectFillTool::Leave() { anchor_.reset(); }

// Dereferences anchor_, so it may be called only during a drag.
TRect TRectFillTool::Spanned() const { return CellsSpanning(*anchor_, corner_); }

void TRectFillTool::Cancel()
{
    anchor_.reset();
    host_.Redraw();
}
