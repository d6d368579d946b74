#include "editor/FillTool.h"

#include "editor/Form.h"
#include "editor/Messages.h"
#include "render/StageView.h"
#include "stage/Fill.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

void TFillTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (button != mbLeft || !cell)
        return;
    const int layer = form_.RadioEdit->ItemIndex();
    // The start-up selection (0, 0, 0, 0) is valid but holds no cell: it bounds nothing.
    const bool selected = SelectionValid(SelRect) && SelRect.Right > SelRect.Left && SelRect.Bottom > SelRect.Top;
    const std::optional<TRect> within = selected ? std::optional<TRect>(SelRect) : std::nullopt;
    // A click that changes nothing adds no step and leaves the view as it is.
    if (auto change = FillRegion(layer, *cell, shift.Ctrl ? EmptyValue(layer) : PenValue(layer), within))
        form_.ApplyRegion(StepName::Fill, std::move(*change));
}

void TFillTool::DrawOver(TBitmap& view) const { DrawSelectionFrame(view); }
