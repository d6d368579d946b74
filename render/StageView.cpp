#include "render/StageView.h"

#include "platform/Canvas.h"
#include "render/DrawChip.h"
#include "render/FadedChips.h"
#include "render/ViewCell.h"
#include "stage/Clipboard.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"
#include "stage/ViewZoom.h"

#include <algorithm>
#include <vector>
#include <cstring>

// The view is drawn row of pixels by row of pixels, each 16-pixel piece of a cell composed once
// from its layers (backdrop or background chip, foreground chip or hatch, hit chip) and stored
// once, then the grid on top. Drawing layer after layer chip by chip, as the layer order reads,
// gives the same picture but walks the whole picture three times and pays a clipped copy call
// for each of up to 2688 chips on every redraw.

namespace {

constexpr int ViewColumns = ViewWidth / CellSize;
constexpr int ViewRows = ViewHeight / CellSize;

int32_t ClampToView(int64_t v) { return int32_t(std::clamp<int64_t>(v, -1, ViewWidth + 1)); }

} // namespace

bool RenderStageView(TBitmap& view, const TViewOptions& options)
{
    const TBitmap* sheet = MapChipBmp.get();
    if (!sheet)
        return false;
    view.AssignPaletteSized(*sheet, ViewWidth, ViewHeight); // every pixel is set below

    const TByLayer<const TBitmap*> pictures = LayerPictures(options, *sheet);
    const bool hatch = HatchOn(options);
    const int64_t firstColumn = int64_t(ViewPosX) * ScreenColumns, firstRow = int64_t(ViewPosY) * ScreenRows;
    const uint8_t grid = options.showGrid ? view.NearestIndex(clGray) : 0;
    TViewCell cells[ViewColumns];
    for (int i = 0; i < ViewRows; ++i) {
        const int64_t row = firstRow + i;
        const bool rowOnStage = row >= 0 && row < MapBack.Rows();
        for (int j = 0; j < ViewColumns; ++j) {
            const int64_t column = firstColumn + j;
            TViewCell& cell = cells[j];
            cell = {};
            if (!rowOnStage || column < 0 || column >= MapBack.Columns())
                continue; // off the stage: backdrop only
            cell = ViewCellAt(options, hatch, pictures, int32_t(column), int32_t(row));
        }
        for (int k = 0; k < CellSize; ++k) {
            const int y = i * CellSize + k;
            uint8_t* out = view.ScanLine(y);
            if (options.showGrid && k == 0) { // a grid line along the whole row
                std::memset(out, grid, ViewWidth);
                continue;
            }
            for (int j = 0; j < ViewColumns; ++j)
                ComposeCellRow(cells[j], k, y % 2 == 0, out + j * CellSize);
            if (options.showGrid)
                for (int j = 0; j < ViewColumns; ++j)
                    out[j * CellSize] = grid;
        }
    }

    if (options.selectionTool)
        DrawSelectionFrame(view);
    return true;
}

void DrawSelectionFrame(TBitmap& view)
{
    // Zoomed out the frame would hide the few pixels a selection of small cells has.
    if (SelectionValid(SelRect) && CurrentViewPlace().zoom.out == 1)
        DrawCellFrame(view, SelRect, clWhite);
}

void DrawCellFrame(TBitmap& view, const TRect& cells, QRgb colour)
{
    TCanvas canvas(view);
    const TViewPlace place = CurrentViewPlace();
    const auto x = [&](int32_t column) {
        return ClampToView(ViewAtStage(place.left, place.zoom, int64_t(column) * CellSize));
    };
    const auto y = [&](int32_t row) {
        return ClampToView(ViewAtStage(place.top, place.zoom, int64_t(row) * CellSize));
    };
    canvas.BrushColor = colour;
    canvas.FrameRect({x(cells.Left), y(cells.Top), x(cells.Right), y(cells.Bottom)});
}

void DrawStampPreview(TBitmap& view, int64_t column, int64_t row)
{
    const TStamp& stamp = PenStamp;
    if (stamp.values.size() != size_t(stamp.width) * size_t(stamp.height))
        return;
    DrawBlockPreview(view, {stamp.values.data(), stamp.width, stamp.height, stamp.hit, false}, column, row);
}

void DrawBlockPreview(TBitmap& view, const TPreviewBlock& block, int64_t column, int64_t row)
{
    if (view.Width() != ViewWidth || view.Height() != ViewHeight)
        return;
    const TBitmap* picture = block.hit ? HitChipBmp.get() : MapChipBmp.get();
    const uint16_t empty = block.hit ? HitNone : ChipNone;
    // Only the cells on the stage, and the view pixels that show them.
    const int64_t left = std::max(column, int64_t(0)), top = std::max(row, int64_t(0));
    const int64_t right = std::min(column + block.width, int64_t(MapBack.Columns()));
    const int64_t bottom = std::min(row + block.height, int64_t(MapBack.Rows()));
    if (left >= right || top >= bottom)
        return;
    const TViewPlace place = CurrentViewPlace();
    const int x0 = ClampToView(ViewAtStage(place.left, place.zoom, left * CellSize));
    const int x1 = ClampToView(ViewAtStage(place.left, place.zoom, right * CellSize));
    const int y0 = ClampToView(ViewAtStage(place.top, place.zoom, top * CellSize));
    const int y1 = ClampToView(ViewAtStage(place.top, place.zoom, bottom * CellSize));
    // The stage column and the pixel within it of every view column, once for all rows.
    const int xBegin = std::max(x0, 0), xEnd = std::min(x1, int(ViewWidth));
    std::vector<int64_t> columns(size_t(std::max(xEnd - xBegin, 0)));
    std::vector<uint8_t> within(columns.size());
    for (int x = xBegin; x < xEnd; ++x) {
        const int64_t stageX = StageAtView(place.left, place.zoom, x);
        columns[size_t(x - xBegin)] = stageX / CellSize;
        within[size_t(x - xBegin)] = uint8_t(stageX % CellSize);
    }
    for (int y = std::max(y0, 0); y < std::min(y1, int(ViewHeight)); ++y) {
        const int64_t stageY = StageAtView(place.top, place.zoom, y);
        const int64_t r = stageY / CellSize;
        if (r < top || r >= bottom)
            continue;
        const int k = int(stageY % CellSize);
        uint8_t* out = view.ScanLine(y);
        // One cell's chip for the run of view pixels that show it.
        for (int x = xBegin; x < xEnd;) {
            const int64_t c = columns[size_t(x - xBegin)];
            int end = x + 1;
            while (end < xEnd && columns[size_t(end - xBegin)] == c)
                ++end;
            const uint16_t value = c < left || c >= right
                ? empty
                : block.values[size_t(c - column) * size_t(block.height) + size_t(r - row)];
            if (c < left || c >= right || (value == empty && block.emptyLeavesBelow)) {
                x = end;
                continue;
            }
            const TChipRows chip = value == empty ? TChipRows{} : ChipRowsOf(value, picture);
            const uint8_t* chipRow = k < chip.rows ? chip.Row(k) : nullptr;
            // The pixels whose x + y is odd: the hatch takes the others.
            for (x += (x + y + 1) % 2; x < end; x += 2) {
                const int b = within[size_t(x - xBegin)];
                const uint8_t pixel = chipRow && b < chip.width ? chipRow[b] : BackdropIndex;
                if (pixel != TransparentIndex)
                    out[x] = pixel;
            }
            x = end;
        }
    }
}

void DrawClipBlockPreview(TBitmap& view, const TClipBlock& block, int64_t column, int64_t row)
{
    if (block.Empty() || block.values.size() != block.CellsPerLayer() * size_t(block.layers))
        return;
    for (int32_t k = 0; k < block.layers; ++k) {
        const TPreviewBlock layer{block.values.data() + size_t(k) * block.CellsPerLayer(), block.width, block.height,
            block.LayerAt(k) == TLayerId::Hit, k > 0};
        DrawBlockPreview(view, layer, column, row);
    }
}
