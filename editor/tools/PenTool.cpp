#include "editor/tools/PenTool.h"

#include "render/StageView.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Shapes.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

#include <vector>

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
    case mbLeft: {
        // Shift: a line from the last cell painted, put down as the drag would put it.
        const std::vector<TCell> cells =
            shift.Shift && lastPainted_ ? LineCells(*lastPainted_, *cell) : std::vector<TCell>{*cell};
        TCellChanges changes;
        for (const TCell at : cells) {
            const TCellChanges put = PaintAt(layer, at, shift.Ctrl);
            changes.insert(changes.end(), put.begin(), put.end());
        }
        lastPainted_ = *cell;
        // The view is redrawn also when no cell changed.
        if (changes.size() == 1)
            host_.ApplyStrokeCell(changes.front());
        else if (!changes.empty() || (!shift.Ctrl && ShowsBlock(layer)))
            host_.ApplyStrokeCells(changes);
        else
            host_.Redraw();
        break;
    }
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
        if (cell.column >= 0 && cell.column < MapBack.Columns() && cell.row >= 0 && cell.row < MapBack.Rows())
            lastPainted_ = cell;
        if (const TCellChanges changes = PaintAt(layer, cell, false); !changes.empty()) {
            if (changes.size() == 1)
                host_.ApplyStrokeCell(changes.front());
            else
                host_.ApplyStrokeCells(changes);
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

TCellChanges TPenTool::PaintAt(TLayerId layer, TCell cell, bool erase)
{
    if (!erase && StampRandomCovers(layer)) {
        // Each cell drawn once a stroke, however long the pointer stays on it.
        if (!stroke_.First(cell.column, cell.row))
            return {};
        const auto change = WriteLayerCell(layer, cell, RandomStampValue());
        return change ? TCellChanges{*change} : TCellChanges{};
    }
    if (!erase && StampCovers(layer))
        return PutStamp(layer, cell.column, cell.row, stroke_);
    const auto change = erase ? EraseCell(layer, cell) : PaintCell(layer, cell);
    return change ? TCellChanges{*change} : TCellChanges{};
}

TRect TPenTool::PickedBlock(int x, int y) const
{
    return CellsSpanning(*pickAnchor_, NearestCellToViewPixel(x, y).value_or(*pickAnchor_));
}

bool TPenTool::ShowsBlock(TLayerId layer) { return StampCovers(layer) && !StampRandom; }
