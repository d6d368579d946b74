// The pen on the stage view, and the pointer position under it.
#include "editor/Form.h"
#include "stage/Stage.h"

#include <utility>

namespace {

// The stage pixel under a view point. Wide arithmetic: the point may lie far outside the view
// while a button is held.
int64_t StageX(int X) { return int64_t(X) + int64_t(ViewPosX) * ScreenWidth; }
int64_t StageY(int Y) { return int64_t(Y) + int64_t(ViewPosY) * ScreenHeight; }

// A cell exists only where the layers have one: a stage whose size is no multiple of 16 has
// pixels in a last, partial cell that no layer holds.
bool CellOnStage(int64_t column, int64_t row)
{
    return MapBack.Contains(column, row);
}

// What the pen puts down in the edit layer: the low 16 bits of the current map chip in the chip
// layers, the low 8 bits of the current hit value in the hit layer.
uint16_t PenValue(int layer)
{
    return layer == LayerHit ? uint8_t(CurHitChip) : uint16_t(CurMapChip);
}

uint16_t EmptyValue(int layer)
{
    return layer == LayerHit ? HitNone : ChipNone;
}

uint16_t CellValue(int layer, int32_t column, int32_t row)
{
    switch (layer) {
    case LayerBack: return MapBack[column][row];
    case LayerFore: return MapFore[column][row];
    default: return MapHit[column][row];
    }
}

void StoreCell(int layer, int32_t column, int32_t row, uint16_t value)
{
    switch (layer) {
    case LayerBack: MapBack[column][row] = value; break;
    case LayerFore: MapFore[column][row] = value; break;
    default: MapHit[column][row] = uint8_t(value); break;
    }
}

} // namespace

void TForm1::ImgBackMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int64_t x = StageX(X), y = StageY(Y);
    if (x < 0 || y < 0 || x >= StageWidth || y >= StageHeight)
        return;
    const int64_t column = x / CellSize, row = y / CellSize;
    if (!CellOnStage(column, row))
        return;

    if (!ToolButton1->Down()) {
        SelectionMouseDown(Button, int32_t(column), int32_t(row));
        return;
    }

    const int layer = RadioEdit->ItemIndex();
    switch (Button) {
    case mbLeft:
        StoreCell(layer, int32_t(column), int32_t(row), Shift.Ctrl ? EmptyValue(layer) : PenValue(layer));
        MapDraw();
        break;
    case mbRight:
        // Pick: an empty cell of one chip layer gives the other layer's chip, even when that is
        // empty too. Values are taken unsigned.
        switch (layer) {
        case LayerBack:
            CurMapChip = MapBack[column][row] != ChipNone ? MapBack[column][row] : MapFore[column][row];
            MapChipLine();
            break;
        case LayerFore:
            CurMapChip = MapFore[column][row] != ChipNone ? MapFore[column][row] : MapBack[column][row];
            MapChipLine();
            break;
        case LayerHit:
            CurHitChip = MapHit[column][row];
            HitChipLine();
            break;
        }
        break;
    case mbMiddle:
        // Swap the two chip layers of the cell, whatever is edited; the hit layer stays.
        std::swap(MapBack[column][row], MapFore[column][row]);
        MapDraw();
        break;
    }
}

void TForm1::ImgBackMouseMove(TShiftState Shift, int X, int Y)
{
    const int64_t x = StageX(X), y = StageY(Y);
    MousePosX = int32_t(x);
    MousePosY = int32_t(y);
    const int32_t column = MousePosX / CellSize, row = MousePosY / CellSize;
    LblMousePos->SetCaption(QStringLiteral("(%1, %2) ").arg(MousePosX).arg(MousePosY));
    LblMousePosP->SetCaption(QStringLiteral("(%1個目, %2個目) ").arg(column).arg(row));

    // Drag painting: only cells that change are stored and redrawn.
    if (!CellOnStage(column, row) || !ToolButton1->Down() || !Shift.Left || Shift.Ctrl)
        return;
    const int layer = RadioEdit->ItemIndex();
    if (CellValue(layer, column, row) == PenValue(layer))
        return;
    StoreCell(layer, column, row, PenValue(layer));
    MapDraw();
}
