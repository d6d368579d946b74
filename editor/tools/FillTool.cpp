#include "editor/tools/FillTool.h"

#include "render/StageView.h"
#include "stage/CellRegion.h"
#include "stage/Fill.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"
#include "stage/WorkCost.h"

void TFillTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (button != mbLeft || !cell)
        return;
    const TLayerId layer = host_.EditLayer();
    // The start-up selection (0, 0, 0, 0) is valid but holds no cell: it bounds nothing.
    const bool selected = SelectionValid(SelRect) && SelRect.Right > SelRect.Left && SelRect.Bottom > SelRect.Top;
    const std::optional<TRect> within = selected ? std::optional<TRect>(SelRect) : std::nullopt;
    // With values drawn at random the region is found for a value other than the cell's, and each
    // of its cells gets its own value once it is found.
    const bool random = !shift.Ctrl && StampRandomCovers(layer);
    const uint16_t value = random ? uint16_t(ReadLayerCell(layer, *cell).value_or(0) ^ 1)
        : shift.Ctrl              ? EmptyValue(layer)
                                  : PenValue(layer);
    // The region is found aside (on its own thread on a large stage), then put in place at once.
    const int64_t cells =
        within ? int64_t(within->Right - within->Left) * (within->Bottom - within->Top) : StageCells();
    std::optional<TRegionChange> change;
    if (!host_.RunLongWork(
            StepName::Fill, cells * WorkCost::Fill, [&] { change = FindFillRegion(layer, *cell, value, within); }))
        return;
    // A click that changes nothing adds no step and leaves the view as it is.
    if (change) {
        if (random)
            change->afterDrawn = RandomStampDraws();
        PutRegionAfter(*change);
        host_.ApplyRegion(StepName::Fill, std::move(*change));
    }
}

void TFillTool::DrawOver(TBitmap& view) const { DrawSelectionFrame(view); }
