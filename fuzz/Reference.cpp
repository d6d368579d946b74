/*
 * Computes, pixel by pixel, the pictures that the real renderers are compared with, without
 * calling them. ReferenceLayout and ReferenceView fill a picture with the backdrop, describe each
 * cell of the global layers as a TCell and let DrawCell lay its parts over one another.
 * SamePicture then decides whether a rendered picture matches.
 */
#include "Reference.h"

#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// What one cell shows; absent parts draw nothing.
struct TCell {
    std::optional<uint16_t> back, fore;
    std::optional<uint8_t> hit;
    // Takes effect only where fore is absent.
    bool hatch = false;
};

// Row cy of the square of chip n: its pixels from the square's left edge and how many of its 16
// lie inside the picture (none when the row lies outside).
struct TChipRow {
    // Points into the picture, so it is valid only while that picture lives unchanged.
    const uint8_t* pixels = nullptr;
    int inside = 0;
};

TChipRow ChipRow(const TBitmap* picture, std::optional<int> n, int cy)
{
    if (!picture || !n)
        return {};
    // Chips lie 16 to a row whatever the picture's width. On one 100 wide, chip 6 starts at x = 96
    // and has 4 pixels inside, and chip 7 at x = 112 has none.
    const int64_t x = int64_t(*n % 16) * 16, y = int64_t(*n / 16) * 16 + cy;
    if (x >= picture->Width() || y >= picture->Height())
        return {};
    return {picture->ScanLine(int(y)) + x, int(std::min<int64_t>(16, picture->Width() - x))};
}

// The 16 x 16 pixels of a cell at (x, y) of the picture, over what is already there.
void DrawCell(TBitmap& picture, int x, int y, const TCell& cell, const TBitmap* sheet, const TBitmap* hits)
{
    for (int cy = 0; cy < 16; ++cy) {
        const TChipRow back = ChipRow(sheet, cell.back, cy), fore = ChipRow(sheet, cell.fore, cy),
                       hit = ChipRow(hits, cell.hit, cy);
        uint8_t* row = picture.ScanLine(y + cy) + x;
        for (int cx = 0; cx < 16; ++cx) {
            // The background is copied whole, entry 255 included; only the two layers above treat
            // that entry as transparent.
            if (cx < back.inside)
                row[cx] = back.pixels[cx];
            // The test is for a chip, not for its pixels: a foreground chip that lies off the
            // sheet draws nothing, yet still keeps the hatch away.
            if (cell.fore) {
                if (cx < fore.inside && fore.pixels[cx] != TransparentIndex)
                    row[cx] = fore.pixels[cx];
            } else if (cell.hatch && (x + cx + y + cy) % 2 == 0) {
                row[cx] = HatchIndex;
            }
            if (cx < hit.inside && hit.pixels[cx] != TransparentIndex)
                row[cx] = hit.pixels[cx];
        }
    }
}

template <typename Value> std::optional<Value> Unless(Value value, Value none)
{
    return value == none ? std::nullopt : std::optional<Value>(value);
}

} // namespace

TBitmap ReferenceLayout()
{
    // Without a sheet, an empty picture stands in: no chip has pixels inside it, so the layout is
    // all backdrop.
    const TBitmap noSheet;
    const TBitmap* sheet = MapChipBmp ? MapChipBmp.get() : &noSheet;
    // Sides need not be multiples of 16: a 40 x 40 stage has 2 x 2 cells, and pixels 32 to 39 stay
    // backdrop.
    TBitmap picture(StageWidth, StageHeight);
    picture.SetPalette(sheet->Palette());
    picture.Fill(BackdropIndex);
    for (int r = 0; r < MapBack.Rows(); ++r)
        for (int c = 0; c < MapBack.Columns(); ++c)
            DrawCell(picture, c * 16, r * 16, {Unless(MapBack[c][r], ChipNone), Unless(MapFore[c][r], ChipNone), {}},
                sheet, nullptr);
    return picture;
}

TBitmap ReferenceView(const TViewOptions& options)
{
    TBitmap view(ViewWidth, ViewHeight);
    // Needs a sheet, unlike ReferenceLayout; the hit chips may be missing, since ChipRow takes
    // null.
    view.SetPalette(MapChipBmp->Palette());
    view.Fill(BackdropIndex);
    const bool hatch = options.hatchFore && options.editLayer == TLayerId::Fore;
    for (int i = 0; i < ViewHeight / 16; ++i)
        for (int j = 0; j < ViewWidth / 16; ++j) {
            // The view position counts whole screens, so it is scaled to cells in 64 bits before
            // the range test; only a cell that passes is narrowed to int.
            const int64_t column = int64_t(ViewPosX) * ScreenColumns + j, row = int64_t(ViewPosY) * ScreenRows + i;
            if (!MapBack.Contains(column, row))
                continue;
            const int c = int(column), r = int(row);
            TCell cell;
            if (options.show[TLayerId::Back])
                cell.back = Unless(MapBack[c][r], ChipNone);
            if (options.show[TLayerId::Fore]) {
                cell.fore = Unless(MapFore[c][r], ChipNone);
                cell.hatch = hatch;
            }
            if (options.show[TLayerId::Hit])
                cell.hit = Unless(MapHit[c][r], HitNone);
            DrawCell(view, j * 16, i * 16, cell, MapChipBmp.get(), HitChipBmp.get());
        }
    return view;
}

bool SamePicture(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Palette() != b.Palette())
        return false;
    // The width test keeps ScanLine from being called on pictures without pixels.
    for (int y = 0; a.Width() > 0 && y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width())) != 0)
            return false;
    return true;
}
