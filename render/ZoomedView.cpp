#include "render/ZoomedView.h"

#include "platform/Canvas.h"
#include "render/ReducedChips.h"
#include "render/ViewCell.h"
#include "stage/ViewZoom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Drawn row by row: a view row is one stage row. Zoomed in, the view pixels along it that take the
// same cell form a run, whose cell row is composed once as at zoom 1 and spread over its pixels;
// zoomed out, the view pixels of a cell row take a row of its chips reduced to the pixels shown.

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

// Count pixels of a cell: the foreground's, or the background's where the foreground's is
// transparent. Up to 8 bytes at a time in one word, the transparent ones found without a branch;
// 16 at a time in a vector.
template <int Count> inline void ComposeBytes(uint8_t* out, const uint8_t* back, const uint8_t* fore)
{
    static_assert(TransparentIndex == 0xFF, "the transparent bytes are found as bytes of all ones");
    if constexpr (Count == 1) {
        *out = *fore == TransparentIndex ? *back : *fore;
    } else if constexpr (Count <= 8) {
        uint64_t b = 0, f = 0;
        std::memcpy(&b, back, Count);
        std::memcpy(&f, fore, Count);
        constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7F, ones = 0x0101010101010101, high = 0x8080808080808080;
        // 0x80 in the bytes of f that are all ones: the low seven bits carry into the eighth,
        // never further, and the eighth is set.
        const uint64_t transparent = ((f & low7) + ones) & f & high;
        const uint64_t keep = (transparent >> 7) * 0xFF;
        const uint64_t composed = (b & keep) | (f & ~keep);
        std::memcpy(out, &composed, Count);
    } else {
        static_assert(Count % 16 == 0);
        for (int i = 0; i < Count; i += 16) {
#ifdef __SSE2__
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + i));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fore + i));
            const __m128i keep = _mm_cmpeq_epi8(f, _mm_set1_epi8(char(TransparentIndex)));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(keep, b), _mm_andnot_si128(keep, f)));
#else
            ComposeBytes<8>(out + i, back + i, fore + i);
            ComposeBytes<8>(out + i + 8, back + i + 8, fore + i + 8);
#endif
        }
    }
}

// The view pixels across that show one cell, and the pixels of the reduced squares they take.
struct TRun {
    int begin, end; // view pixels [begin, end)
    size_t column; // the cell column's first cell in the layers, by index
    bool whole; // the run takes its squares' rows whole, pixel 0 first
};

// The view rows that show the stage: their pixels, their cells' rows in the layers and the rows
// of the reduced squares they take.
struct TFarRows {
    std::vector<uint8_t*> pixels;
    std::vector<size_t> cells;
    std::vector<uint8_t> squareRows;
};

// A band's cells of one column are a line or two of the cache, read in a moment: each column's
// would wait for the memory in turn. The cells of the run a few ahead are asked for meanwhile,
// from the band's first cell (from) to its last (from + span).
inline void PrefetchBand(const std::vector<TRun>& runs, size_t k, size_t from, size_t span)
{
    constexpr size_t Ahead = 6;
    if (k + Ahead >= runs.size())
        return;
    const size_t first = runs[k + Ahead].column + from;
    for (const uint16_t* cells : {MapBack[0] + first, MapFore[0] + first}) {
        __builtin_prefetch(cells);
        __builtin_prefetch(cells + span);
    }
}

// The runs' cells drawn into the rows, column by column of cells in bands of a few view rows, so
// that a band reads its cells in the order the layers hold them and its rows stay in the cache.
// Size: the squares' side when every run but the view's first and last takes its squares' rows
// whole; 0 draws pixel by pixel. Everything in locals: a byte stored could be any of the inputs.
template <int Size>
[[gnu::noinline]] void DrawFarRuns(const std::vector<TRun>& runs, const TFarRows& rows, const TReducedLayer back,
    const TReducedLayer fore, const uint8_t* const indexAcross)
{
    const uint16_t* const backCells = MapBack[0];
    const uint16_t* const foreCells = MapFore[0];
    uint8_t* const* const pixels = rows.pixels.data();
    const size_t* const cells = rows.cells.data();
    const uint8_t* const squareRows = rows.squareRows.data();
    const size_t count = rows.pixels.size();
    constexpr size_t Band = 32;
    for (size_t first = 0; first < count; first += Band) {
        const size_t last = std::min(first + Band, count);
        for (size_t k = 0; k < runs.size(); ++k) {
            const TRun& run = runs[k];
            PrefetchBand(runs, k, cells[first], cells[last - 1] - cells[first]);
            const uint16_t* const backColumn = backCells + run.column;
            const uint16_t* const foreColumn = foreCells + run.column;
            const int begin = run.begin, end = run.end;
            if (Size > 0 && run.whole) {
                // A cell's whole square composed once, for the view rows that show its rows.
                alignas(16) uint8_t square[Size * Size];
                size_t squareCell = SIZE_MAX;
                for (size_t i = first; i < last; ++i) {
                    if (cells[i] != squareCell) {
                        squareCell = cells[i];
                        ComposeBytes<Size * Size>(
                            square, back.Row(backColumn[squareCell], 0), fore.Row(foreColumn[squareCell], 0));
                    }
                    std::memcpy(pixels[i] + begin, square + squareRows[i] * Size, Size);
                }
                continue;
            }
            for (size_t i = first; i < last; ++i) {
                const uint8_t* const b = back.Row(backColumn[cells[i]], squareRows[i]);
                const uint8_t* const f = fore.Row(foreColumn[cells[i]], squareRows[i]);
                uint8_t* const out = pixels[i];
                for (int x = begin; x < end; ++x) {
                    const int k = indexAcross[x];
                    out[x] = f[k] == TransparentIndex ? b[k] : f[k];
                }
            }
        }
    }
}

// A chip's pixel in a layer's squares of one pixel, without a branch: chip numbers come in any
// order, and a mispredicted jump costs more than the pixel.
inline uint8_t PixelOf(const uint8_t* pixels, uint32_t chips, uint16_t n)
{
    const uint32_t on = 0u - uint32_t(n < chips);
    return pixels[(uint32_t(n) + 1) & on];
}

// Zoomed out by a multiple of 16: one pixel of a cell at most, every view column one run. The
// view rows that show the stage follow one another, and so do their cells, step cells apart in
// each layer column: a view column's cells are read in one sweep down the layer's column.
[[gnu::noinline]] void DrawFarCells(const std::vector<TRun>& runs, const TFarRows& rows, size_t step,
    const TReducedLayer back, const TReducedLayer fore)
{
    const size_t count = rows.pixels.size();
    if (count == 0)
        return;
    const uint16_t* const backCells = MapBack[0] + rows.cells[0];
    const uint16_t* const foreCells = MapFore[0] + rows.cells[0];
    uint8_t* const firstRow = rows.pixels[0];
    // In plain locals: a byte stored could be any variable whose address was taken.
    const uint8_t* const backPixels = back.rows;
    const uint8_t* const forePixels = fore.rows;
    const uint32_t backChips = back.chips, foreChips = fore.chips;
    for (const TRun& run : runs) {
        const uint16_t* b = backCells + run.column;
        const uint16_t* f = foreCells + run.column;
        uint8_t* out = firstRow + size_t(run.begin);
        for (size_t i = 0; i < count; ++i, b += step, f += step, out += ViewWidth) {
            const uint8_t pb = PixelOf(backPixels, backChips, *b), pf = PixelOf(forePixels, foreChips, *f);
            *out = pf == TransparentIndex ? pb : pf;
        }
    }
}

// Zoomed out: every view pixel on the stage takes its stage pixel, the background's, then the
// foreground's unless transparent. The view's step through the chips is the same for every cell
// when it divides 16 or is a multiple of 16, and a cell's row is then a row of the reduced chips
// (ReducedChips.h); any other step picks its pixels out of whole chips.
void DrawFar(TBitmap& view, const TAxis& across, const TAxis& down, const TViewOptions& options, const TBitmap& sheet,
    const TViewPlace& place)
{
    const int64_t out = place.zoom.out;
    const int step = out % CellSize == 0 ? CellSize : CellSize % out == 0 ? int(out) : 1;
    const int phaseX = int(FloorMod(place.left, step)), phaseY = int(FloorMod(place.top, step));
    const TReducedChips& chips = ReducedChipsOf(sheet, step, phaseX, phaseY);
    const int size = chips.Size();
    const TReducedLayer back = chips.Back(options.showBack), fore = chips.Fore(options.showFore);

    std::vector<uint8_t> indexAcross(ViewWidth);
    for (int x = 0; x < ViewWidth; ++x)
        indexAcross[size_t(x)] = uint8_t((across.within[size_t(x)] - phaseX) / step);
    std::vector<TRun> runs;
    for (int x = 0; x < ViewWidth; ++x) {
        const int32_t c = across.cell[size_t(x)];
        if (c < 0)
            continue;
        if (runs.empty() || runs.back().end != x || across.cell[size_t(x - 1)] != c)
            runs.push_back({x, x, size_t(c) * size_t(MapBack.Rows()), indexAcross[size_t(x)] == 0});
        TRun& run = runs.back();
        run.whole = run.whole && indexAcross[size_t(x)] == run.end - run.begin;
        ++run.end;
    }
    for (TRun& run : runs)
        run.whole = run.whole && run.end - run.begin == size;

    // The view rows that show the stage, the rest the backdrop.
    TFarRows rows;
    for (int y = 0; y < ViewHeight; ++y) {
        uint8_t* row = view.ScanLine(y);
        std::memset(row, BackdropIndex, ViewWidth);
        if (down.cell[size_t(y)] < 0)
            continue;
        rows.pixels.push_back(row);
        rows.cells.push_back(size_t(down.cell[size_t(y)]));
        rows.squareRows.push_back(uint8_t((down.within[size_t(y)] - phaseY) / step));
    }
    if (step == CellSize) {
        DrawFarCells(runs, rows, size_t(out / CellSize), back, fore);
        return;
    }
    switch (size) {
    case 1: DrawFarRuns<1>(runs, rows, back, fore, indexAcross.data()); break;
    case 2: DrawFarRuns<2>(runs, rows, back, fore, indexAcross.data()); break;
    case 4: DrawFarRuns<4>(runs, rows, back, fore, indexAcross.data()); break;
    case 8: DrawFarRuns<8>(runs, rows, back, fore, indexAcross.data()); break;
    default: DrawFarRuns<0>(runs, rows, back, fore, indexAcross.data()); break;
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
        DrawFar(view, across, down, options, *sheet, place);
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
                    cells[i] = c < 0 ? TViewCell{} : ViewCellAt(options, hatch, *sheet, c, r);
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
        for (const int x : gridColumns)
            out[x] = grid;
        lastStageRow = stageRow;
    }

    if (options.selectionTool)
        DrawSelectionFrame(view);
    return true;
}
