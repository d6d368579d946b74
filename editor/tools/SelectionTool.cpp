#include "editor/tools/SelectionTool.h"

#include "platform/Canvas.h"
#include "render/StageView.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

#include <QKeyEvent>
#include <algorithm>
#include <utility>

namespace {

// Where a moved block lies, which may reach beyond the stage: kept within 32 bits for the frame.
TRect MovedRect(const TClipBlock& block, int64_t dx, int64_t dy)
{
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    const int64_t left = block.origin.column + dx, top = block.origin.row + dy;
    return {clamp(left), clamp(top), clamp(left + block.width), clamp(top + block.height)};
}

} // namespace

void TSelectionTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (!cell)
        return;
    switch (button) {
    case mbLeft:
        move_.reset();
        releaseEndsCancelledMove_ = false;
        if (SelectionValid(SelRect) && cell->column >= SelRect.Left && cell->column < SelRect.Right &&
            cell->row >= SelRect.Top && cell->row < SelRect.Bottom)
            move_ = TMove{SelRect, *cell, shift.Alt, std::nullopt};
        // The old frame stays on screen until the release redraws.
        ClearSelection();
        SelStart = {cell->column, cell->row};
        SelEnd = SelStart;
        break;
    case mbMiddle:
        ClearSelection();
        host_.Redraw();
        break;
    case mbRight: // the menu opens on release
        break;
    }
}

void TSelectionTool::MouseMove(TShiftState shift, int, int)
{
    if (!move_ || !shift.Left)
        return;
    const TCell cell = PointerCell();
    if (!move_->block) {
        if (cell == move_->from)
            return;
        // The pointer left the first cell: a move, of the selection as it was at the press.
        move_->block = CopyBlock(move_->selection, host_.EditLayer(), move_->allLayers);
        if (!move_->block || move_->block->Empty()) {
            move_.reset();
            return;
        }
        Select(move_->selection);
    }
    const int64_t dx = int64_t(cell.column) - move_->from.column, dy = int64_t(cell.row) - move_->from.row;
    if (dx == move_->dx && dy == move_->dy)
        return;
    move_->dx = dx;
    move_->dy = dy;
    host_.Redraw();
}

void TSelectionTool::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    if (button == mbLeft && move_ && move_->block) {
        // Put down where the last move left it, wherever the release is.
        const TMove move = std::move(*move_);
        move_.reset();
        TCellChanges changes = MoveCells(move.selection, host_.EditLayer(), move.allLayers, move.dx, move.dy);
        // The selection goes with the block, as much of it as lies on the stage.
        const TRect moved = MovedRect(*move.block, move.dx, move.dy);
        const TRect kept{std::max(moved.Left, 0), std::max(moved.Top, 0), std::min(moved.Right, MapBack.Columns()),
            std::min(moved.Bottom, MapBack.Rows())};
        if (kept.Left < kept.Right && kept.Top < kept.Bottom) {
            Select(kept);
        } else {
            ClearSelection();
        }
        host_.ApplyCells(StepName::Move, std::move(changes));
        return;
    }
    if (button == mbLeft) {
        move_.reset();
        if (std::exchange(releaseEndsCancelledMove_, false))
            return;
    }
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (!cell)
        return;

    if (button == mbLeft) {
        // The anchor and the release cell are both inside, whichever way the pointer went.
        const TPoint at{cell->column, cell->row};
        SelRect = {std::min(SelStart.X, at.X), std::min(SelStart.Y, at.Y), std::max(SelStart.X, at.X) + 1,
            std::max(SelStart.Y, at.Y) + 1};
        SelStart = {SelRect.Left, SelRect.Top};
        SelEnd = {SelRect.Right, SelRect.Bottom};
        host_.Redraw();
    } else if (button == mbRight) {
        // Without a selection the menu pastes at the clicked cell.
        if (!SelectionValid(SelRect)) {
            PastePosX = cell->column;
            PastePosY = cell->row;
        }
        host_.OpenSelectionMenu(x, y);
    }
}

void TSelectionTool::DrawOver(TBitmap& view) const
{
    if (move_ && move_->block) {
        const TClipBlock& block = *move_->block;
        DrawClipBlockPreview(view, block, block.origin.column + move_->dx, block.origin.row + move_->dy);
        DrawCellFrame(view, MovedRect(block, move_->dx, move_->dy), clWhite);
        return;
    }
    DrawSelectionFrame(view);
}

bool TSelectionTool::KeyPress(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape || !move_ || !move_->block)
        return false;
    CancelMove();
    releaseEndsCancelledMove_ = true;
    host_.Redraw();
    return true;
}

void TSelectionTool::Leave()
{
    CancelMove();
    releaseEndsCancelledMove_ = false;
}

void TSelectionTool::CancelMove()
{
    if (move_ && move_->block)
        Select(move_->selection);
    move_.reset();
}

void TSelectionTool::Select(const TRect& rect)
{
    SelRect = rect;
    SelStart = {rect.Left, rect.Top};
    SelEnd = {rect.Right, rect.Bottom};
}
