/*
 * Carries a clip block under the pointer as a preview until a left click puts it on the stage, or
 * a right click or Escape drops it. Begin takes the block, MouseMove keeps place_ at the pointer's
 * cell, and DrawOver draws the block there. Each way out goes through the form's EndPastePreview,
 * which calls Leave.
 */
#include "editor/PasteTool.h"

#include "editor/Form.h"
#include "editor/Messages.h"
#include "render/StageView.h"
#include "stage/PenEdit.h"

#include <QKeyEvent>

void TPasteTool::Begin(TClipBlock block)
{
    block_ = std::move(block);
    place_ = PointerCell();
    pressed_.reset();
}

void TPasteTool::Flip(bool leftRight) { block_.Flip(leftRight); }

// The click ends on its release, so that no part of it reaches the tool underneath.
void TPasteTool::MouseDown(TMouseButton button, TShiftState, int, int) { pressed_ = button; }

void TPasteTool::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
    // Only the button pressed last counts: with left and then right pressed, releasing left does
    // nothing and releasing right ends the preview.
    if (pressed_ != button)
        return;
    pressed_.reset();
    if (button == mbLeft) {
        // The block goes down where the click is, also when its top-left cell lies off the stage.
        place_ = MovePointerTo(x, y);
        // Taken out before the preview ends, because Leave empties block_; place_ is kept.
        const TClipBlock block = std::move(block_);
        form_.EndPastePreview(false);
        form_.ApplyCells(StepName::Paste, PasteBlock(block, place_.column, place_.row));
    } else if (button == mbRight) {
        form_.EndPastePreview(true);
    }
}

void TPasteTool::MouseMove(TShiftState, int, int)
{
    const TCell cell = PointerCell();
    if (cell == place_)
        return;
    place_ = cell;
    form_.MapDraw();
}

void TPasteTool::DrawOver(TBitmap& view) const { DrawClipBlockPreview(view, block_, place_.column, place_.row); }

bool TPasteTool::KeyPress(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape)
        return false;
    form_.EndPastePreview(true);
    return true;
}

void TPasteTool::Leave()
{
    block_ = {};
    pressed_.reset();
}

void DrawClipBlockPreview(TBitmap& view, const TClipBlock& block, int64_t column, int64_t row)
{
    // The layers lie one after another in values: with 6 cells per layer and 2 layers there must
    // be 12 values, and the second layer starts at index 6.
    if (block.Empty() || block.values.size() != block.CellsPerLayer() * size_t(block.layers))
        return;
    for (int32_t k = 0; k < block.layers; ++k) {
        const TPreviewBlock layer{block.values.data() + size_t(k) * block.CellsPerLayer(), block.width, block.height,
            block.LayerAt(k) == TLayerId::Hit, k > 0};
        DrawBlockPreview(view, layer, column, row);
    }
}
