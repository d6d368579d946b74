#include "render/ZoomedView.h"

#include "platform/Canvas.h"
#include "render/FadedChips.h"
#include "render/FarView.h"
#include "render/ViewAxis.h"
#include "render/ViewCell.h"
#include "stage/ViewZoom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Drawn row by row: a view row is one stage row. Zoomed in, the view pixels along it that take the
// same cell form a run, whose cell row is composed once as at zoom 1 and spread over its pixels;
// zoomed out, FarView.h draws the stage and only the grid is laid over here.

namespace {

// A cell's row of 16 pixels with every pixel `in` times over (1, 2 or 4), in wide when widened.
const uint8_t* Widen(const uint8_t* row, int64_t in, uint8_t* wide)
{
    if (in == 1)
        return row;
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i low = _mm_unpacklo_epi8(v, v), high = _mm_unpackhi_epi8(v, v);
    if (in == 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 16), high);
        return wide;
    }
    if (in == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(low, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 16), _mm_unpackhi_epi8(low, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 32), _mm_unpacklo_epi8(high, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 48), _mm_unpackhi_epi8(high, high));
        return wide;
    }
#endif
    for (int b = 0; b < CellSize * in; ++b)
        wide[b] = row[b / in];
    return wide;
}

} // namespace

bool RenderView(TBitmap& view, const TViewOptions& options)
{
    if (ViewOnScreens())
        return RenderStageView(view, options);
    const TBitmap* sheet = MapChipBmp.get();
    if (!sheet)
        return false;
    view.AssignPaletteSized(*sheet, ViewWidth, ViewHeight); // every pixel is set below

    const TViewPlace place = CurrentViewPlace();
    const bool zoomedOut = place.zoom.out > 1;
    const TAxis across(place.left, place.zoom, ViewWidth, MapBack.Columns(), zoomedOut ? ScreenWidth : CellSize);
    const TAxis down(place.top, place.zoom, ViewHeight, MapBack.Rows(), zoomedOut ? ScreenHeight : CellSize);
    const TByLayer<const TBitmap*> pictures = LayerPictures(options, *sheet);
    const bool hatch = HatchOn(options) && !zoomedOut;
    const uint8_t grid = options.showGrid ? view.NearestIndex(clGray) : 0;

    // The runs of view pixels across that take one cell: [begin, end) of each.
    std::vector<int> runBegins;
    for (int x = 0; x < ViewWidth; ++x)
        if (x == 0 || across.cell[size_t(x)] != across.cell[size_t(x - 1)] || across.cell[size_t(x)] < 0)
            runBegins.push_back(x);
    runBegins.push_back(ViewWidth);

    // The grid's columns as a mask over a row, laid over every row at once: far out, a line per
    // screen can be every other pixel.
    uint8_t gridColumns[ViewWidth];
    for (int x = 0; x < ViewWidth; ++x)
        gridColumns[x] = options.showGrid && across.line[size_t(x)] ? 0xFF : 0;

    if (zoomedOut)
        DrawFar(view, across, down, options, pictures, place);
    // Zoomed in, the view rows that show the same stage row are the same, but for a grid line.
    int64_t lastStageRow = INT64_MIN;
    std::vector<TViewCell> cells(runBegins.size());
    int32_t cellsRow = -1;
    uint8_t wide[CellSize * 4];
    for (int y = 0; y < ViewHeight; ++y) {
        uint8_t* out = view.ScanLine(y);
        const int32_t r = down.cell[size_t(y)];
        const int64_t stageRow = StageAtView(place.top, place.zoom, y);
        if (options.showGrid && down.line[size_t(y)]) { // a grid line along the whole row
            std::memset(out, grid, ViewWidth);
            lastStageRow = INT64_MIN;
            continue;
        }
        if (zoomedOut) {
            // drawn above
        } else if (stageRow == lastStageRow) {
            std::memcpy(out, view.ScanLine(y - 1), ViewWidth);
            continue;
        } else if (r < 0) {
            std::memset(out, BackdropIndex, ViewWidth);
        } else {
            const int k = down.within[size_t(y)];
            const bool evenRow = stageRow % 2 == 0;
            if (r != cellsRow) { // the runs' cells, once for all the view rows of a cell row
                for (size_t i = 0; i + 1 < runBegins.size(); ++i) {
                    const int32_t c = across.cell[size_t(runBegins[i])];
                    cells[i] = c < 0 ? TViewCell{} : ViewCellAt(options, hatch, pictures, c, r);
                }
                cellsRow = r;
            }
            for (size_t i = 0; i + 1 < runBegins.size(); ++i) {
                const int begin = runBegins[i], end = runBegins[i + 1];
                if (across.cell[size_t(begin)] < 0) {
                    std::memset(out + begin, BackdropIndex, size_t(end - begin));
                    continue;
                }
                uint8_t composed[CellSize];
                ComposeCellRow(cells[i], k, evenRow, composed);
                // A run begins on a stage pixel's first view pixel: a slice of the widened row.
                const uint8_t* widened = Widen(composed, place.zoom.in, wide);
                std::memcpy(out + begin, widened + across.within[size_t(begin)] * place.zoom.in, size_t(end - begin));
            }
        }
        if (options.showGrid)
            for (int x = 0; x < ViewWidth; ++x)
                out[x] = uint8_t((out[x] & ~gridColumns[x]) | (grid & gridColumns[x]));
        lastStageRow = stageRow;
    }

    if (options.selectionTool)
        DrawSelectionFrame(view);
    return true;
}
