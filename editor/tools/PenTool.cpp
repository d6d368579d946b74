#include "editor/tools/PenTool.h"

#include "render/StageView.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

namespace {

// The frame of a block being picked: the palette frame's light red.
constexpr QRgb PickColour = 0xffff6666;

} // namespace

void TPenTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        StageHistory().EndStroke(); // every press starts a stroke of its own
        stroke_.Begin();
    }
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (!cell)
        return;

    const TLayerId layer = host_.EditLayer();
    switch (button) {
    case mbLeft:
        if (!shift.Ctrl && StampRandomCovers(layer)) {
            stroke_.First(cell->column, cell->row);
            if (const auto change = WriteLayerCell(layer, *cell, RandomStampValue()))
                host_.ApplyStrokeCell(*change);
            else
                host_.Redraw();
            break;
        }
        if (!shift.Ctrl && StampCovers(layer)) {
            // Redrawn also when no cell changed, as a press of the pen is.
            host_.ApplyStrokeCells(PutStamp(layer, cell->column, cell->row, stroke_));
            break;
        }
        // The view is redrawn also when the cell already held the value.
        if (const auto change = shift.Ctrl ? EraseCell(layer, *cell) : PaintCell(layer, *cell))
            host_.ApplyStrokeCell(*change);
        else
            host_.Redraw();
        break;
    case mbRight: {
        // The pick shows in its palette; the stage view stays as it is, unless it showed a stamp
        // that the single chip now replaces.
        const bool hadPreview = ShowsBlock(layer) && pointer_;
        const bool hadBlock = DropStamp();
        pickAnchor_ = *cell;
        picked_.reset();
        if (PickChip(layer, *cell) || hadBlock) {
            if (layer == TLayerId::Hit)
                host_.ChipChoiceChanged(TPalette::Hits);
            if (layer != TLayerId::Hit || hadBlock)
                host_.ChipChoiceChanged(TPalette::Chips);
        }
        if (hadPreview)
            host_.Redraw();
        break;
    }
    case mbMiddle: host_.ApplyCells(StepName::Swap, SwapChipLayers(*cell)); break;
    }
}

void TPenTool::MouseMove(TShiftState shift, int x, int y)
{
    // Drag painting: only cells that change are redrawn. The window has moved the pointer there
    // already; its cell may lie off the stage, where nothing is painted.
    const TLayerId layer = host_.EditLayer();
    const TCell cell = PointerCell();
    const bool stamp = StampCovers(layer);
    const bool previewMoved = ShowsBlock(layer) && pointer_ != cell;
    pointer_ = cell;
    if (pickAnchor_ && shift.Right) {
        const TRect block = PickedBlock(x, y);
        const bool several = block.Right - block.Left > 1 || block.Bottom - block.Top > 1;
        const std::optional<TRect> picked = several ? std::optional<TRect>(block) : std::nullopt;
        if (picked == picked_)
            return;
        // Back on the first cell the stamp is that cell's chip again, as the press picked it.
        if (!picked || !TakeStampFromLayer(layer, block))
            DropStamp();
        picked_ = picked;
        host_.Redraw();
        return;
    }
    if (shift.Left && !shift.Ctrl) {
        if (StampRandomCovers(layer)) {
            // Each cell drawn once a stroke, however long the pointer stays on it.
            if (stroke_.First(cell.column, cell.row))
                if (const auto change = WriteLayerCell(layer, cell, RandomStampValue())) {
                    host_.ApplyStrokeCell(*change);
                    return;
                }
        } else if (stamp) {
            const TCellChanges changes = PutStamp(layer, cell.column, cell.row, stroke_);
            if (!changes.empty()) {
                host_.ApplyStrokeCells(changes);
                return;
            }
        } else if (const auto change = PaintCell(layer, cell)) {
            host_.ApplyStrokeCell(*change);
            return;
        }
    }
    if (previewMoved)
        host_.Redraw();
}

void TPenTool::MouseUp(TMouseButton button, TShiftState, int, int)
{
    if (button == mbLeft) {
        StageHistory().EndStroke(); // the stroke is one step
        stroke_.Begin();
    } else if (button == mbRight && pickAnchor_) {
        pickAnchor_.reset();
        // The frame goes; the picked block shows under the pointer.
        if (picked_) {
            picked_.reset();
            host_.Redraw();
        }
    }
}

void TPenTool::DrawOver(TBitmap& view) const
{
    if (picked_)
        DrawCellFrame(view, *picked_, PickColour);
    else if (pointer_ && ShowsBlock(host_.EditLayer()))
        DrawStampPreview(view, pointer_->column, pointer_->row);
}

void TPenTool::MouseLeave()
{
    const bool shown = pointer_ && ShowsBlock(host_.EditLayer());
    pointer_.reset();
    if (shown && !picked_)
        host_.Redraw();
}

void TPenTool::Leave()
{
    StageHistory().EndStroke();
    stroke_.Begin();
    pointer_.reset();
    pickAnchor_.reset();
    picked_.reset();
}

TRect TPenTool::PickedBlock(int x, int y) const
{
    return CellsSpanning(*pickAnchor_, NearestCellToViewPixel(x, y).value_or(*pickAnchor_));
}

bool TPenTool::ShowsBlock(TLayerId layer) { return StampCovers(layer) && !StampRandom; }
