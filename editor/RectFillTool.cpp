/*
 * Fills a rectangle of cells dragged out with the left button, or empties it when Ctrl was down at
 * the press. A set anchor_ means a drag is going on: the press sets it, moves shift corner_, and
 * the release turns both into one region change. Escape, the right button or leaving the tool
 * drops the anchor without touching the stage.
 */
#include "editor/RectFillTool.h"

#include "editor/Form.h"
#include "editor/Messages.h"
#include "render/StageView.h"
#include "stage/Fill.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

#include <QKeyEvent>

namespace {

constexpr QRgb RectangleColour = 0xffffff00; // yellow, beside the selection's white

} // namespace

void TRectFillTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbRight && anchor_) {
        Cancel();
        return;
    }
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (button != mbLeft || !cell)
        return;
    anchor_ = corner_ = *cell;
    erase_ = shift.Ctrl;
    form_.MapDraw();
}

void TRectFillTool::MouseMove(TShiftState, int x, int y)
{
    if (!anchor_)
        return;
    const std::optional<TCell> corner = NearestCellToViewPixel(x, y);
    // Moves within one cell redraw nothing.
    if (!corner || *corner == corner_)
        return;
    corner_ = *corner;
    form_.MapDraw();
}

void TRectFillTool::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    if (button != mbLeft || !anchor_)
        return;
    // Without a nearest cell the corner of the last move stands.
    if (const std::optional<TCell> corner = NearestCellToViewPixel(x, y))
        corner_ = *corner;
    const TRect rect = Spanned();
    // Spanned reads the anchor, so it comes first; the reset precedes the redraw because DrawOver
    // frames the rectangle while an anchor is set.
    anchor_.reset();
    const TLayerId layer = TLayerId(form_.RadioEdit->ItemIndex());
    if (auto change = FillRectangle(layer, rect, erase_ ? EmptyValue(layer) : PenValue(layer)))
        form_.ApplyRegion(StepName::FillRectangle, std::move(*change));
    else
        form_.MapDraw(); // the frame goes
}

void TRectFillTool::DrawOver(TBitmap& view) const
{
    if (anchor_)
        DrawCellFrame(view, Spanned(), RectangleColour);
}

bool TRectFillTool::KeyPress(const QKeyEvent& event)
{
    if (!anchor_ || event.key() != Qt::Key_Escape)
        return false;
    Cancel();
    return true;
}

void TRectFillTool::Leave() { anchor_.reset(); }

TRect TRectFillTool::Spanned() const { return CellsSpanning(*anchor_, corner_); }

void TRectFillTool::Cancel()
{
    anchor_.reset();
    form_.MapDraw();
}
