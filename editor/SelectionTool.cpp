#include "editor/SelectionTool.h"

#include "editor/Form.h"
#include "render/StageView.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

#include <algorithm>

void TSelectionTool::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    const std::optional<TCell> cell = CellUnderViewPixel(x, y);
    if (!cell)
        return;
    switch (button) {
    case mbLeft:
        // The old frame stays on screen until the release redraws.
        ClearSelection();
        SelStart = {cell->column, cell->row};
        SelEnd = SelStart;
        break;
    case mbMiddle:
        ClearSelection();
        form_.MapDraw();
        break;
    case mbRight: // the menu opens on release
        break;
    }
}

void TSelectionTool::MouseUp(TMouseButton button, TShiftState, int x, int y)
{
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
        form_.MapDraw();
    } else if (button == mbRight) {
        const bool selected = SelectionValid(SelRect);
        TPopupMenu& menu = *form_.PopupSelect;
        menu.Item(0)->setEnabled(selected);
        menu.Item(1)->setEnabled(selected);
        menu.Item(2)->setEnabled(!selected);
        if (!selected) {
            PastePosX = cell->column;
            PastePosY = cell->row;
        }
        // The image's offset inside the scroll box is not added: the menu opens a little above
        // and left of the pointer.
        const QPoint at = form_.Client->mapToGlobal(QPoint(form_.ScrollImgBack->x() + x, form_.ScrollImgBack->y() + y));
        menu.Popup(at.x(), at.y());
    }
}

void TSelectionTool::DrawOver(TBitmap& view) const { DrawSelectionFrame(view); }
