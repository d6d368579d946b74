#include "editor/tools/RectFillTool.h"

#include "render/StageView.h"
#include "stage/Fill.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"

#include <QKeyEvent>
#include <algorithm>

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
    const TRect rect = Spanned();
    anchor_.reset();
    const TLayerId layer = host_.EditLayer();
    if (!erase_ && StampRandomCovers(layer)) {
        // Each cell its own value: cell by cell, the view redrawn also when none changed.
        TCellChanges changes;
        for (int32_t column = std::max(rect.Left, 0); column < std::min(rect.Right, MapBack.Columns()); ++column)
            for (int32_t row = std::max(rect.Top, 0); row < std::min(rect.Bottom, MapBack.Rows()); ++row)
                if (const std::optional<TCellChange> change = WriteLayerCell(layer, {column, row}, RandomStampValue()))
                    changes.push_back(*change);
        host_.ApplyCells(StepName::FillRectangle, std::move(changes));
        return;
    }
    if (auto change = FillRectangle(layer, rect, erase_ ? EmptyValue(layer) : PenValue(layer)))
        host_.ApplyRegion(StepName::FillRectangle, std::move(*change));
    else
        host_.Redraw(); // the frame goes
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
    host_.Redraw();
}
