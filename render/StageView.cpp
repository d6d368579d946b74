#include "render/StageView.h"

#include "platform/Canvas.h"
#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <algorithm>

namespace {

constexpr int ViewColumns = ViewWidth / CellSize;
constexpr int ViewRows = ViewHeight / CellSize;

// Calls draw(j, i, column, row) for every view cell that lies on the stage, rows outermost.
template <typename Draw> void ForEachStageCell(Draw draw)
{
    const int64_t firstColumn = int64_t(ViewPosX) * ScreenColumns, firstRow = int64_t(ViewPosY) * ScreenRows;
    for (int i = 0; i < ViewRows; ++i) {
        const int64_t row = firstRow + i;
        if (row < 0 || row >= MapBack.Rows())
            continue;
        for (int j = 0; j < ViewColumns; ++j) {
            const int64_t column = firstColumn + j;
            if (column >= 0 && column < MapBack.Columns())
                draw(j, i, int32_t(column), int32_t(row));
        }
    }
}

int32_t ClampToView(int64_t v) { return int32_t(std::clamp<int64_t>(v, -1, ViewWidth + 1)); }

} // namespace

bool RenderStageView(TBitmap& view, const TViewOptions& options)
{
    TBitmap* sheet = MapChipBmp.get();
    if (!sheet)
        return false;
    view.AssignPaletteFilled(*sheet, ViewWidth, ViewHeight, BackdropIndex);

    if (options.showBack)
        ForEachStageCell([&](int j, int i, int32_t column, int32_t row) {
            const uint16_t c = MapBack[column][row];
            if (c != ChipNone)
                BitBlt(&view, j * CellSize, i * CellSize, CellSize, CellSize, sheet, ChipOrigin(c).X, ChipOrigin(c).Y);
        });
    if (options.showFore) {
        const bool hatch = options.hatchFore && options.editLayer == LayerFore;
        ForEachStageCell([&](int j, int i, int32_t column, int32_t row) {
            const uint16_t c = MapFore[column][row];
            if (c != ChipNone)
                DrawChipTrans(
                    &view, j * CellSize, i * CellSize, CellSize, CellSize, sheet, ChipOrigin(c).X, ChipOrigin(c).Y);
            else if (hatch)
                DrawHatch(&view, j * CellSize, i * CellSize, CellSize, CellSize);
        });
    }
    if (options.showHit)
        ForEachStageCell([&](int j, int i, int32_t column, int32_t row) {
            const uint8_t v = MapHit[column][row];
            if (v != HitNone)
                DrawChipTrans(&view, j * CellSize, i * CellSize, CellSize, CellSize, HitChipBmp.get(), ChipOrigin(v).X,
                    ChipOrigin(v).Y);
        });

    TCanvas canvas(view);
    if (options.showGrid) {
        canvas.PenColor = clGray;
        for (int i = 0; i < ViewRows; ++i)
            for (int j = 0; j < ViewColumns; ++j) {
                const TPoint corner{j * CellSize, i * CellSize};
                canvas.Polyline(corner, {corner.X + CellSize, corner.Y});
                canvas.Polyline(corner, {corner.X, corner.Y + CellSize});
            }
    }
    if (options.selectionTool && SelectionValid(SelRect)) {
        const int64_t dx = int64_t(ViewPosX) * ScreenWidth, dy = int64_t(ViewPosY) * ScreenHeight;
        canvas.BrushColor = clWhite;
        canvas.FrameRect({ClampToView(int64_t(SelRect.Left) * CellSize - dx),
            ClampToView(int64_t(SelRect.Top) * CellSize - dy), ClampToView(int64_t(SelRect.Right) * CellSize - dx),
            ClampToView(int64_t(SelRect.Bottom) * CellSize - dy)});
    }
    return true;
}
