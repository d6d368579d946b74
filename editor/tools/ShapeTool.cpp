/*
 * Runs a drag that previews a line or an ellipse and writes its cells to the edit layer on
 * release. The press creates drag_, moves update its end cell and Shift state, and DrawOver shows
 * either cell frames or a preview block. The release empties drag_ first and then writes. The
 * preview block and the release both take their cells from Cells() and ask Stamping() whether a
 * whole block goes down, so a change to either function affects both.
 */
#include "editor/tools/ShapeTool.h"

#include "platform/Bitmap.h"
#include "render/StageView.h"
#include "stage/PenEdit.h"
#include "stage/Shapes.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>

void TShapeTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Comes before the stage lookup so that the drag can be cancelled with the pointer off the
    // stage.
    if (button == mbRight && drag_) {
        Cancel();
        return;
    }
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (button != mbLeft || !cell)
        return;
    // The press's modifiers are kept, so Ctrl and Alt hold for the whole drag, while Shift gets a
    // copy of its own that later events update.
    drag_ = TShapeDrag{*cell, *cell, shift, shift.Shift};
    host_.Redraw();
}

void TShapeTool::MouseMove(TShiftState shift, int x, int y)
{
    if (!drag_)
        return;
    const std::optional<TCell> end = NearestCellToViewPixel(x, y);
    // A change of Shift alone also redraws, but it is noticed only at the next pointer move or at
    // the release.
    if (!end || (*end == drag_->end && shift.Shift == drag_->shift))
        return;
    drag_->end = *end;
    drag_->shift = shift.Shift;
    host_.Redraw();
}

void TShapeTool::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft || !drag_)
        return;
    // The copy outlives the reset, so the redraw after the write finds no drag to preview.
    TShapeDrag drag = *drag_;
    drag_.reset();
    if (const std::optional<TCell> end = NearestCellToViewPixel(x, y))
        drag.end = *end;
    drag.shift = shift.Shift;

    const TLayerId layer = host_.EditLayer();
    TCellChanges changes;
    // Ctrl beats random values, and random values beat the block stamp.
    if (!drag.press.Ctrl && StampRandomCovers(layer)) {
        changes = WriteLayerCells(layer, Cells(drag), RandomStampValue);
    } else if (Stamping(drag)) {
        TStampStroke stroke;
        stroke.Begin();
        for (const TCell cell : Cells(drag)) {
            const TCellChanges put = PutStamp(layer, cell.column, cell.row, stroke);
            changes.insert(changes.end(), put.begin(), put.end());
        }
    } else {
        const uint16_t value = drag.press.Ctrl ? EmptyValue(layer) : PenValue(layer);
        changes = WriteLayerCells(layer, Cells(drag), [value] { return value; });
    }
    // Recorded and redrawn also when no cell changed: the preview goes.
    host_.ApplyCells(shape_ == TShape::Line ? StepName::Line : StepName::Ellipse, std::move(changes));
}

void TShapeTool::DrawOver(TBitmap& view) const
{
    if (!drag_)
        return;
    // While erasing, or putting values drawn only at the release, the cells are framed.
    if (drag_->press.Ctrl || StampRandomCovers(host_.EditLayer())) {
        for (const TCell cell : FramedCells(*drag_))
            DrawCellFrame(view, {cell.column, cell.row, cell.column + 1, cell.row + 1}, FillFrameColour);
        return;
    }
    DrawPreview(view, *drag_);
}

bool TShapeTool::KeyPress(const QKeyEvent& event)
{
    if (!drag_ || event.key() != Qt::Key_Escape)
        return false;
    Cancel();
    return true;
}

void TShapeTool::Leave() { drag_.reset(); }

bool TShapeTool::Stamping(const TShapeDrag& drag) const
{
    return shape_ == TShape::Line && !drag.press.Ctrl && StampCovers(host_.EditLayer()) && !StampRandom;
}

void TShapeTool::DrawPreview(TBitmap& view, const TShapeDrag& drag) const
{
    const std::vector<TCell> cells = Cells(drag);
    const std::optional<TCell> first = NearestCellToViewPixel(0, 0);
    const std::optional<TCell> last = NearestCellToViewPixel(view.Width() - 1, view.Height() - 1);
    if (cells.empty() || !first || !last)
        return;
    const bool stamping = Stamping(drag);
    const int32_t stampWidth = stamping ? PenStamp.width : 1, stampHeight = stamping ? PenStamp.height : 1;
    // Only the cells the view shows and the shape reaches: the block stays as small as the view
    // however large the shape, and as small as the shape where the view is larger, since every
    // view pixel of the block is looked at when it is drawn.
    const TRect shown = CellsSpanning(*first, *last);
    // The bounds start inverted, so a shape outside the view leaves an empty range. With columns 0
    // to 40 shown (40 excluded) and a shape on columns 50 to 60, left stays 40, right becomes 61
    // and is cut to 40, and the function returns.
    int64_t left = shown.Right, top = shown.Bottom, right = shown.Left, bottom = shown.Top;
    for (const TCell cell : cells) {
        left = std::min<int64_t>(left, cell.column);
        top = std::min<int64_t>(top, cell.row);
        right = std::max(right, int64_t(cell.column) + stampWidth);
        bottom = std::max(bottom, int64_t(cell.row) + stampHeight);
    }
    left = std::max<int64_t>(left, shown.Left);
    top = std::max<int64_t>(top, shown.Top);
    right = std::min<int64_t>(right, shown.Right);
    bottom = std::min<int64_t>(bottom, shown.Bottom);
    if (left >= right || top >= bottom)
        return;
    const int32_t width = int32_t(right - left), height = int32_t(bottom - top);
    const TLayerId layer = host_.EditLayer();
    const uint16_t value = PenValue(layer);

    // The first value put in a cell stays, as it does on the stage.
    std::vector<uint16_t> values(size_t(width) * size_t(height), EmptyValue(layer));
    // Needed beside values, which starts out filled with the empty value and so cannot tell an
    // untouched cell from one already given that value.
    std::vector<bool> put(values.size());
    for (const TCell cell : cells)
        for (int32_t i = 0; i < stampWidth; ++i)
            for (int32_t j = 0; j < stampHeight; ++j) {
                const int64_t column = int64_t(cell.column) + i - left, row = int64_t(cell.row) + j - top;
                if (column < 0 || column >= width || row < 0 || row >= height)
                    continue;
                // Values lie column by column: with height 4, column 2 and row 1 give index 9.
                const size_t index = size_t(column) * size_t(height) + size_t(row);
                if (!put[index]) {
                    put[index] = true;
                    values[index] = stamping ? PenStamp.At(i, j) : value;
                }
            }
    const bool hit = stamping ? PenStamp.hit : layer == TLayerId::Hit;
    // The block points into values, which must stay alive during the call.
    DrawBlockPreview(view, {values.data(), width, height, hit, true}, left, top);
}

std::vector<TCell> TShapeTool::Cells(const TShapeDrag& drag) const
{
    if (shape_ == TShape::Line)
        return LineCells(drag.anchor, drag.end);
    return EllipseCells(Box(drag), drag.press.Alt);
}

std::vector<TCell> TShapeTool::FramedCells(const TShapeDrag& drag) const
{
    if (shape_ == TShape::Line)
        return LineCells(drag.anchor, drag.end);
    // Outline only, even where the release will fill the ellipse.
    return EllipseCells(Box(drag), true);
}

TRect TShapeTool::Box(const TShapeDrag& drag)
{
    if (!drag.shift)
        return CellsSpanning(drag.anchor, drag.end);
    // The square's far corner lies toward the pointer; it may reach beyond the stage, whose cells
    // are left alone.
    const int32_t dColumns = drag.end.column - drag.anchor.column, dRows = drag.end.row - drag.anchor.row;
    const int32_t side = std::max(std::abs(dColumns), std::abs(dRows));
    // Both sides get the longer distance, and a distance of zero counts as positive. From anchor
    // (10, 10) to end (6, 10) the side is 4 and the corner (6, 14), so the box extends downward.
    const TCell corner{
        drag.anchor.column + (dColumns < 0 ? -side : side), drag.anchor.row + (dRows < 0 ? -side : side)};
    return CellsSpanning(drag.anchor, corner);
}

void TShapeTool::Cancel()
{
    drag_.reset();
    host_.Redraw();
}
