#include "render/ZoomedView.h"

#include "platform/Canvas.h"
#include "render/ViewCell.h"
#include "stage/ViewZoom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Drawn row by row: a view row is one stage row. Zoomed in, the view pixels along it that take the
// same cell form a run, whose cell row is composed once as at zoom 1 and spread over its pixels;
// zoomed out, every view pixel picks its one stage pixel out of its cell's chips.

namespace {

constexpr int64_t FloorMod(int64_t a, int64_t b) { return ((a % b) + b) % b; }
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return (a - FloorMod(a, b)) / b; }

// One axis of the view: for every view pixel the stage pixel it shows, its cell (-1 off the
// stage), its pixel within the cell, and whether a grid line runs along it.
struct TAxis {
    std::vector<int32_t> cell;
    std::vector<uint8_t> within;
    std::vector<bool> line;

    TAxis(int64_t origin, TZoom zoom, int viewPixels, int32_t cells, int64_t gridStep)
        : cell(size_t(viewPixels)), within(size_t(viewPixels)), line(size_t(viewPixels))
    {
        int64_t before = 0;
        for (int v = 0; v < viewPixels; ++v) {
            const int64_t s = StageAtView(origin, zoom, v);
            const int64_t c = FloorDiv(s, CellSize);
            cell[size_t(v)] = c >= 0 && c < cells ? int32_t(c) : -1;
            within[size_t(v)] = uint8_t(FloorMod(s, CellSize));
            // The first view pixel of each step of the grid, as at zoom 1 where pixel 0 has one.
            line[size_t(v)] = v == 0 ? FloorMod(s, gridStep) == 0 : FloorDiv(s, gridStep) != before;
            before = FloorDiv(s, gridStep);
        }
    }
};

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

// Pixel (x, k) of chips on a sheet, fast for the chips that lie wholly on it (all of them on a
// sheet 256 pixels wide), and clipped as a copy would clip them for the others. -1: no pixel.
class TChipPixels {
public:
    explicit TChipPixels(const TBitmap& sheet)
        : sheet_(sheet), whole_(sheet.Width() >= 256 ? int64_t(sheet.Height() / CellSize) * 16 : 0)
    {
    }
    int At(uint16_t n, int x, int k) const
    {
        if (n < whole_)
            return sheet_.ScanLine((n / 16) * CellSize + k)[(n % 16) * CellSize + x];
        const TChipRows chip = ChipRowsOf(n, &sheet_);
        return k < chip.rows && x < chip.width ? chip.Row(k)[x] : -1;
    }
    int64_t Whole() const { return whole_; }

private:
    const TBitmap& sheet_;
    int64_t whole_;
};

// Zoomed out: every view pixel on the stage takes its stage pixel, background, then the
// foreground's pixel unless transparent. Column by column, so that a column of the view reads its
// column of cells in the order the layers hold them. Where every view pixel takes the same pixel
// of its chips (the view steps a whole number of cells), the chips' pixels come from a table.
void DrawFar(TBitmap& view, const TAxis& across, const TAxis& down, const TViewOptions& options, const TBitmap& sheet)
{
    const TChipPixels chips(sheet);
    std::vector<uint8_t*> rows;
    std::vector<int32_t> cellRows;
    std::vector<uint8_t> within;
    bool samePixel = true;
    for (int y = 0; y < ViewHeight; ++y) {
        std::memset(view.ScanLine(y), BackdropIndex, ViewWidth);
        if (down.cell[size_t(y)] >= 0) {
            rows.push_back(view.ScanLine(y));
            cellRows.push_back(down.cell[size_t(y)]);
            within.push_back(down.within[size_t(y)]);
            samePixel = samePixel && within.back() == within.front();
        }
    }
    for (int x = 0; x < ViewWidth; ++x)
        samePixel = samePixel && across.within[size_t(x)] == across.within[0];
    std::vector<int16_t> table;
    if (samePixel && !within.empty()) {
        table.resize(size_t(chips.Whole()));
        for (size_t n = 0; n < table.size(); ++n)
            table[n] = int16_t(chips.At(uint16_t(n), across.within[0], within[0]));
    }
    const auto pixelOf = [&](uint16_t n, int b, int k) { return n < table.size() ? int(table[n]) : chips.At(n, b, k); };
    // Bands of a few rows, so that the rows written and the cells read stay in the cache.
    constexpr size_t Band = 32;
    for (size_t first = 0; first < rows.size(); first += Band)
        for (int x = 0; x < ViewWidth; ++x) {
            const int32_t c = across.cell[size_t(x)];
            if (c < 0)
                continue;
            const int b = across.within[size_t(x)];
            const uint16_t* back = MapBack[c];
            const uint16_t* fore = MapFore[c];
            for (size_t i = first; i < std::min(first + Band, rows.size()); ++i) {
                const int32_t r = cellRows[i];
                int pixel = BackdropIndex;
                if (options.showBack && back[r] != ChipNone) {
                    const int p = pixelOf(back[r], b, within[i]);
                    pixel = p >= 0 ? p : pixel;
                }
                if (options.showFore && fore[r] != ChipNone) {
                    const int p = pixelOf(fore[r], b, within[i]);
                    pixel = p >= 0 && p != TransparentIndex ? p : pixel;
                }
                rows[i][x] = uint8_t(pixel);
            }
        }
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
    const bool hatch = HatchOn(options) && !zoomedOut;
    const uint8_t grid = options.showGrid ? view.NearestIndex(clGray) : 0;

    // The runs of view pixels across that take one cell: [begin, end) of each.
    std::vector<int> runBegins;
    for (int x = 0; x < ViewWidth; ++x)
        if (x == 0 || across.cell[size_t(x)] != across.cell[size_t(x - 1)] || across.cell[size_t(x)] < 0)
            runBegins.push_back(x);
    runBegins.push_back(ViewWidth);

    std::vector<int> gridColumns;
    for (int x = 0; x < ViewWidth; ++x)
        if (options.showGrid && across.line[size_t(x)])
            gridColumns.push_back(x);

    if (zoomedOut)
        DrawFar(view, across, down, options, *sheet);
    // Zoomed in, the view rows that show the same stage row are the same, but for a grid line.
    int64_t lastStageRow = INT64_MIN;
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
            for (size_t i = 0; i + 1 < runBegins.size(); ++i) {
                const int begin = runBegins[i], end = runBegins[i + 1];
                const int32_t c = across.cell[size_t(begin)];
                if (c < 0) {
                    std::memset(out + begin, BackdropIndex, size_t(end - begin));
                    continue;
                }
                uint8_t composed[CellSize];
                ComposeCellRow(ViewCellAt(options, hatch, *sheet, c, r), k, evenRow, composed);
                // A run begins on a stage pixel's first view pixel: a slice of the widened row.
                const uint8_t* widened = Widen(composed, place.zoom.in, wide);
                std::memcpy(out + begin, widened + across.within[size_t(begin)] * place.zoom.in, size_t(end - begin));
            }
        }
        for (const int x : gridColumns)
            out[x] = grid;
        lastStageRow = stageRow;
    }

    if (options.selectionTool)
        DrawSelectionFrame(view);
    return true;
}
