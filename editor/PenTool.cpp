#include "editor/PenTool.h"

#include "editor/Form.h"
#include "editor/Messages.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

void TPenTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        StageHistory().EndStroke(); // every press starts a stroke of its own
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (!cell)
        return;

    const int layer = form_.RadioEdit->ItemIndex();
    switch (button) {
    case mbLeft:
        // The view is redrawn also when the cell already held the value.
        if (const auto change = shift.Ctrl ? EraseCell(layer, *cell) : PaintCell(layer, *cell))
            form_.ApplyStrokeCell(*change);
        else
            form_.MapDraw();
        break;
    case mbRight:
        // The pick shows in its palette; the stage view stays as it is.
        if (PickChip(layer, *cell)) {
            if (layer == LayerHit)
                form_.HitChipLine();
            else
                form_.MapChipLine();
        }
        break;
    case mbMiddle: form_.ApplyCells(StepName::Swap, SwapChipLayers(*cell)); break;
    }
}

void TPenTool::MouseMove(TShiftState shift, int, int)
{
    // Drag painting: only cells that change are redrawn. The window has moved the pointer there
    // already; its cell may lie off the stage, where nothing is painted.
    if (!shift.Left || shift.Ctrl)
        return;
    if (const auto change = PaintCell(form_.RadioEdit->ItemIndex(), PointerCell()))
        form_.ApplyStrokeCell(*change);
}

void TPenTool::MouseUp(TMouseButton button, TShiftState, int, int)
{
    if (button == mbLeft)
        StageHistory().EndStroke(); // the stroke is one step
}

void TPenTool::Leave() { StageHistory().EndStroke(); }
