// The pen on the stage view, and the pointer position under it.
#include "editor/Form.h"
#include "stage/History.h"
#include "stage/PenEdit.h"
#include "stage/Stage.h"

void TForm1::ImgBackMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft)
        StageHistory().EndStroke(); // every press starts a stroke of its own
    const std::optional<TCell> cell = CellUnderViewPixel(X, Y);
    if (!cell)
        return;

    if (!ToolButton1->Down()) {
        SelectionMouseDown(Button, cell->column, cell->row);
        return;
    }

    const int layer = RadioEdit->ItemIndex();
    switch (Button) {
    case mbLeft:
        if (const auto change = Shift.Ctrl ? EraseCell(layer, *cell) : PaintCell(layer, *cell))
            StageHistory().RecordStrokeCell(*change);
        MapDraw(); // also when the cell already held the value
        break;
    case mbRight:
        // The pick shows in its palette; the stage view stays as it is.
        if (PickChip(layer, *cell)) {
            if (layer == LayerHit)
                HitChipLine();
            else
                MapChipLine();
        }
        break;
    case mbMiddle:
        StageHistory().RecordCells(SwapChipLayers(*cell));
        MapDraw();
        break;
    }
}

void TForm1::ImgBackMouseMove(TShiftState Shift, int X, int Y)
{
    const TCell pointer = MovePointerTo(X, Y);
    LblMousePos->SetCaption(QStringLiteral("(%1, %2) ").arg(MousePosX).arg(MousePosY));
    LblMousePosP->SetCaption(QStringLiteral("(%1個目, %2個目) ").arg(pointer.column).arg(pointer.row));

    // Drag painting: only cells that change are redrawn.
    if (!ToolButton1->Down() || !Shift.Left || Shift.Ctrl)
        return;
    if (const auto change = PaintCell(RadioEdit->ItemIndex(), pointer)) {
        StageHistory().RecordStrokeCell(*change);
        MapDraw();
    }
}
