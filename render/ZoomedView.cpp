#include "render/ZoomedView.h"

#include "platform/Canvas.h"
#include "render/ViewCell.h"
#include "stage/ViewZoom.h"

#include <algorithm>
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

private:
    const TBitmap& sheet_;
    int64_t whole_;
};

// One view row zoomed out, from stage row r, row k of its chips: background, then the
// foreground's pixels that are not transparent.
void DrawFarRow(
    uint8_t* out, const TAxis& across, int32_t r, int k, const TViewOptions& options, const TChipPixels& chips)
{
    for (int x = 0; x < ViewWidth; ++x) {
        const int32_t c = across.cell[size_t(x)];
        int pixel = BackdropIndex;
        if (c >= 0) {
            const int b = across.within[size_t(x)];
            if (options.showBack && MapBack[c][r] != ChipNone) {
                const int back = chips.At(MapBack[c][r], b, k);
                pixel = back >= 0 ? back : pixel;
            }
            if (options.showFore && MapFore[c][r] != ChipNone) {
                const int fore = chips.At(MapFore[c][r], b, k);
                pixel = fore >= 0 && fore != TransparentIndex ? fore : pixel;
            }
        }
        out[x] = uint8_t(pixel);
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

    const TChipPixels chips(*sheet);
    for (int y = 0; y < ViewHeight; ++y) {
        uint8_t* out = view.ScanLine(y);
        const int32_t r = down.cell[size_t(y)];
        if (options.showGrid && down.line[size_t(y)]) { // a grid line along the whole row
            std::memset(out, grid, ViewWidth);
            continue;
        }
        if (r < 0) {
            std::memset(out, BackdropIndex, ViewWidth);
        } else if (zoomedOut) {
            DrawFarRow(out, across, r, down.within[size_t(y)], options, chips);
        } else {
            const int k = down.within[size_t(y)];
            const bool evenRow = (StageAtView(place.top, place.zoom, y) % 2) == 0;
            for (size_t i = 0; i + 1 < runBegins.size(); ++i) {
                const int begin = runBegins[i], end = runBegins[i + 1];
                const int32_t c = across.cell[size_t(begin)];
                if (c < 0) {
                    std::memset(out + begin, BackdropIndex, size_t(end - begin));
                    continue;
                }
                uint8_t composed[CellSize];
                ComposeCellRow(ViewCellAt(options, hatch, *sheet, c, r), k, evenRow, composed);
                for (int x = begin; x < end; ++x)
                    out[x] = composed[across.within[size_t(x)]];
            }
        }
        if (options.showGrid)
            for (int x = 0; x < ViewWidth; ++x)
                if (across.line[size_t(x)])
                    out[x] = grid;
    }

    if (options.selectionTool)
        DrawSelectionFrame(view);
    return true;
}
