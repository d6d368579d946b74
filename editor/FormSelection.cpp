// The selection tool, its menu and the clipboard.
//
// A resize, a removal of screens or a load can leave the selection, or the place of a paste,
// partly or wholly outside the stage. Only the part inside the layers is ever read or written:
// a copy takes the selection cut down to the stage (an empty clipboard when none of it is left),
// a cut empties that part, and a paste leaves out the values that would land beyond the edges.
#include "editor/Form.h"
#include "stage/Stage.h"

#include <algorithm>
#include <type_traits>

namespace {

// Calls use(layer, empty value) with the layer that an edit layer index names.
template <typename Use>
void WithLayer(int index, Use use)
{
    switch (index) {
    case LayerBack: use(MapBack, ChipNone); break;
    case LayerFore: use(MapFore, ChipNone); break;
    case LayerHit: use(MapHit, HitNone); break;
    default: break;
    }
}

// The part of a valid selection that lies on a layer, no wider or taller than the selection
// itself; 0 cells wide or high where none of it does.
template <typename Layer>
TRect SelectionOn(const Layer& layer)
{
    return {SelRect.Left, SelRect.Top, std::max(std::min(SelRect.Right, layer.Columns()), SelRect.Left),
            std::max(std::min(SelRect.Bottom, layer.Rows()), SelRect.Top)};
}

} // namespace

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
    case mbRight:   // the menu opens on release
        break;
    }
}

void TForm1::ImgBackMouseUp(TMouseButton Button, TShiftState, int X, int Y)
{
    const int64_t x = X + int64_t(ViewPosX) * ScreenWidth, y = Y + int64_t(ViewPosY) * ScreenHeight;
    if (x < 0 || y < 0 || x >= StageWidth || y >= StageHeight)
        return;
    if (!ToolButton2->Down())
        return;
    // The last, partial cell of a stage whose size is no multiple of 16 is in no layer.
    const int64_t column = x / CellSize, row = y / CellSize;
    if (!MapBack.Contains(column, row))
        return;

    if (Button == mbLeft) {
        // The anchor and the release cell are both inside, whichever way the pointer went.
        const TPoint at{int32_t(column), int32_t(row)};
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
            PastePosX = int32_t(column);
            PastePosY = int32_t(row);
        }
        // The image's offset inside the scroll box is not added: the menu opens a little above
        // and left of the pointer.
        const QPoint at = mapToGlobal(QPoint(ScrollImgBack->x() + X, ScrollImgBack->y() + Y));
        PopupSelect->Popup(at.x(), at.y());
    }
}

void TForm1::GroupToolClick()
{
    ClearSelection();
}

void TForm1::Copy1Click()
{
    CopySelection();
}

void TForm1::Cut1Click()
{
    CutSelection();
}

void TForm1::Paste1Click()
{
    PasteClip();
}

void CopySelection()
{
    if (!SelectionValid(SelRect))
        return;
    const int layerIndex = Form1->RadioEdit->ItemIndex();
    WithLayer(layerIndex, [&](const auto& layer, auto) {
        const TRect part = SelectionOn(layer);
        const int32_t width = part.Right - part.Left, height = part.Bottom - part.Top;
        TChipLayer clip(width, height, 0);
        for (int32_t i = 0; i < width; ++i)
            for (int32_t j = 0; j < height; ++j)
                clip[i][j] = layer[part.Left + i][part.Top + j];   // hit values zero-extended
        ClipData.Swap(clip);
        ClipWidth = width;
        ClipHeight = height;
        ClipLayer = layerIndex;
    });
}

void CutSelection()
{
    CopySelection();
    if (SelectionValid(SelRect))
        WithLayer(ClipLayer, [&](auto& layer, auto empty) {
            const TRect part = SelectionOn(layer);
            for (int32_t c = part.Left; c < part.Right; ++c)
                for (int32_t r = part.Top; r < part.Bottom; ++r)
                    layer[c][r] = empty;
        });
    Form1->MapDraw();
}

void PasteClip()
{
    if (ClipWidth <= 0 || ClipHeight <= 0)
        return;
    const int32_t width = std::min(ClipWidth, ClipData.Columns()), height = std::min(ClipHeight, ClipData.Rows());
    WithLayer(ClipLayer, [&](auto& layer, auto) {
        using Cell = std::remove_reference_t<decltype(layer[0][0])>;
        for (int32_t i = 0; i < width; ++i)
            for (int32_t j = 0; j < height; ++j) {
                const int64_t c = int64_t(PastePosX) + i, r = int64_t(PastePosY) + j;
                if (layer.Contains(c, r))
                    layer[int32_t(c)][int32_t(r)] = Cell(ClipData[i][j]);   // the low 8 bits into the hit layer
            }
    });
    Form1->MapDraw();
}
