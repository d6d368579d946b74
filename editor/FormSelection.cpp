// The selection tool, its menu and the clipboard. What the clipboard does to the stage is in
// stage/Clipboard; here are the mouse, the menu and the redraws.
#include "editor/Form.h"
#include "stage/Clipboard.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

#include <algorithm>

void TForm1::SelectionMouseDown(TMouseButton Button, int column, int row)
{
    switch (Button) {
    case mbLeft:
        // The old frame stays on screen until the release redraws.
        ClearSelection();
        SelStart = {column, row};
        SelEnd = SelStart;
        break;
    case mbMiddle:
        ClearSelection();
        MapDraw();
        break;
    case mbRight: // the menu opens on release
        break;
    }
}

void TForm1::ImgBackMouseUp(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button == mbLeft)
        StageHistory().EndStroke(); // the pen's stroke is one step
    const std::optional<TCell> cell = CellUnderViewPixel(X, Y);
    if (!cell || !ToolButton2->Down())
        return;

    if (Button == mbLeft) {
        // The anchor and the release cell are both inside, whichever way the pointer went.
        const TPoint at{cell->column, cell->row};
        SelRect = {std::min(SelStart.X, at.X), std::min(SelStart.Y, at.Y), std::max(SelStart.X, at.X) + 1,
            std::max(SelStart.Y, at.Y) + 1};
        SelStart = {SelRect.Left, SelRect.Top};
        SelEnd = {SelRect.Right, SelRect.Bottom};
        MapDraw();
    } else if (Button == mbRight) {
        const bool selected = SelectionValid(SelRect);
        PopupSelect->Item(0)->setEnabled(selected);
        PopupSelect->Item(1)->setEnabled(selected);
        PopupSelect->Item(2)->setEnabled(!selected);
        if (!selected) {
            PastePosX = cell->column;
            PastePosY = cell->row;
        }
        // The image's offset inside the scroll box is not added: the menu opens a little above
        // and left of the pointer.
        const QPoint at = mapToGlobal(QPoint(ScrollImgBack->x() + X, ScrollImgBack->y() + Y));
        PopupSelect->Popup(at.x(), at.y());
    }
}

void TForm1::GroupToolClick() { ClearSelection(); }

void TForm1::Copy1Click() { CopySelection(RadioEdit->ItemIndex()); }

void TForm1::Cut1Click()
{
    StageHistory().RecordCells(CutSelection(RadioEdit->ItemIndex()));
    MapDraw(); // also without a selection
}

void TForm1::Paste1Click()
{
    if (std::optional<TCellChanges> changes = PasteClip()) {
        StageHistory().RecordCells(std::move(*changes));
        MapDraw();
    }
}
