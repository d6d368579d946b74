#include "render/StageView.h"

#include "platform/Canvas.h"
#include "render/DrawChip.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The view is drawn row of pixels by row of pixels, each 16-pixel piece of a cell composed once
// from its layers (backdrop or background chip, foreground chip or hatch, hit chip) and stored
// once, then the grid on top. Drawing layer after layer chip by chip, as the layer order reads,
// gives the same picture but walks the whole picture three times and pays a clipped copy call
// for each of up to 2688 chips on every redraw.

namespace {

constexpr int ViewColumns = ViewWidth / CellSize;
constexpr int ViewRows = ViewHeight / CellSize;

struct TViewCell {
    TChipRows back, fore, hit;
    bool hatch = false;
    bool wholeChips = true; // no chip of the cell is cut by its picture's edge
};

// One 16-pixel row of a cell. The chip rows are whole 16-byte loads when the chips lie wholly
// in their pictures; chips cut by a picture's edge take the byte-by-byte way.
void ComposeCellRow(const TViewCell& cell, int k, bool evenRow, uint8_t* out)
{
#ifdef __SSE2__
    const __m128i transparent = _mm_set1_epi8(char(TransparentIndex));
    if (cell.wholeChips) {
        __m128i v = cell.back.rows > k ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.back.Row(k)))
                                       : _mm_set1_epi8(char(BackdropIndex));
        auto merge = [&](const TChipRows& chip) {
            const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chip.Row(k)));
            const __m128i keep = _mm_cmpeq_epi8(source, transparent);
            v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, source));
        };
        if (cell.fore.rows > k) {
            merge(cell.fore);
        } else if (cell.hatch) {
            // Pixels whose x + y is even; a cell starts at an even x.
            const __m128i mask = evenRow ? _mm_set1_epi16(0x00FF) : _mm_set1_epi16(short(0xFF00));
            v = _mm_or_si128(_mm_andnot_si128(mask, v), _mm_and_si128(mask, _mm_set1_epi8(char(HatchIndex))));
        }
        if (cell.hit.rows > k)
            merge(cell.hit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        return;
    }
#endif
    std::memset(out, BackdropIndex, CellSize);
    if (cell.back.rows > k)
        std::memcpy(out, cell.back.Row(k), size_t(cell.back.width));
    auto merge = [&](const TChipRows& chip) {
        if (chip.rows > k)
            MergeRow(out, chip.Row(k), chip.width);
    };
    if (cell.fore.rows > k)
        merge(cell.fore);
    else if (cell.hatch)
        for (int b = evenRow ? 0 : 1; b < CellSize; b += 2)
            out[b] = HatchIndex;
    merge(cell.hit);
}

int32_t ClampToView(int64_t v) { return int32_t(std::clamp<int64_t>(v, -1, ViewWidth + 1)); }

} // namespace

bool RenderStageView(TBitmap& view, const TViewOptions& options)
{
    const TBitmap* sheet = MapChipBmp.get();
    if (!sheet)
        return false;
    view.AssignPaletteSized(*sheet, ViewWidth, ViewHeight); // every pixel is set below

    const bool hatch = options.showFore && options.hatchFore && options.editLayer == LayerFore;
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
            const int32_t c = int32_t(column), r = int32_t(row);
            if (options.showBack && MapBack[c][r] != ChipNone)
                cell.back = ChipRowsOf(MapBack[c][r], sheet);
            if (options.showFore) {
                if (MapFore[c][r] != ChipNone)
                    cell.fore = ChipRowsOf(MapFore[c][r], sheet);
                else
                    cell.hatch = hatch;
            }
            if (options.showHit && MapHit[c][r] != HitNone)
                cell.hit = ChipRowsOf(MapHit[c][r], HitChipBmp.get());
            cell.wholeChips = cell.back.WholeOrNone() && cell.fore.WholeOrNone() && cell.hit.WholeOrNone();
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
    if (SelectionValid(SelRect))
        DrawCellFrame(view, SelRect, clWhite);
}

void DrawCellFrame(TBitmap& view, const TRect& cells, QRgb colour)
{
    TCanvas canvas(view);
    const int64_t dx = int64_t(ViewPosX) * ScreenWidth, dy = int64_t(ViewPosY) * ScreenHeight;
    canvas.BrushColor = colour;
    canvas.FrameRect({ClampToView(int64_t(cells.Left) * CellSize - dx), ClampToView(int64_t(cells.Top) * CellSize - dy),
        ClampToView(int64_t(cells.Right) * CellSize - dx), ClampToView(int64_t(cells.Bottom) * CellSize - dy)});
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
    // Only the cells on the stage and in the view.
    const int64_t firstColumn = int64_t(ViewPosX) * ScreenColumns, firstRow = int64_t(ViewPosY) * ScreenRows;
    const int64_t left = std::max({column, int64_t(0), firstColumn});
    const int64_t top = std::max({row, int64_t(0), firstRow});
    const int64_t right = std::min({column + block.width, int64_t(MapBack.Columns()), firstColumn + ViewColumns});
    const int64_t bottom = std::min({row + block.height, int64_t(MapBack.Rows()), firstRow + ViewRows});
    for (int64_t c = left; c < right; ++c)
        for (int64_t r = top; r < bottom; ++r) {
            const uint16_t value = block.values[size_t(c - column) * size_t(block.height) + size_t(r - row)];
            if (value == empty && block.emptyLeavesBelow)
                continue;
            const TChipRows chip = value == empty ? TChipRows{} : ChipRowsOf(value, picture);
            const int x = int((c - firstColumn) * CellSize), y = int((r - firstRow) * CellSize);
            for (int k = 0; k < CellSize; ++k) {
                uint8_t* out = view.ScanLine(y + k) + x;
                // The pixels whose x + y is odd: the hatch takes the others.
                for (int b = (y + k + 1) % 2; b < CellSize; b += 2) {
                    const uint8_t pixel = k < chip.rows && b < chip.width ? chip.Row(k)[b] : BackdropIndex;
                    if (pixel != TransparentIndex)
                        out[b] = pixel;
                }
            }
        }
}
