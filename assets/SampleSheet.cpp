// The sample chip sheet: sixteen rows of chips drawn part by part, then two rows of ground in a
// snow theme and two rows of plants in autumn colours, recoloured from the rows above.
#include "assets/Assets.h"
#include "assets/Palette.h"
#include "assets/SheetParts.h"
#include "stage/Stage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TColourMap = std::array<uint8_t, 256>;

TColourMap Identity()
{
    TColourMap map;
    for (int i = 0; i < 256; ++i)
        map[size_t(i)] = uint8_t(i);
    return map;
}

struct TRamp {
    int first;
    int count;
};

// Sends every shade of one ramp onto the other, shifted by shift shades and kept inside it.
void MapRamp(TColourMap& map, TRamp from, TRamp to, int shift = 0)
{
    for (int k = 0; k < from.count; ++k)
        map[size_t(from.first + k)] = uint8_t(to.first + std::clamp(k + shift, 0, to.count - 1));
}

// Copies a row of chips onto another through a colour map.
void RecolourRow(TBitmap& sheet, int fromRow, int toRow, const TColourMap& map)
{
    for (int y = 0; y < CellSize; ++y) {
        const uint8_t* from = sheet.ScanLine(fromRow * CellSize + y);
        uint8_t* to = sheet.ScanLine(toRow * CellSize + y);
        for (int x = 0; x < sheet.Width(); ++x)
            to[x] = map[from[x]];
    }
}

} // namespace

int BallShade(double dx, double dy, double radius)
{
    const double t = (-0.6 * dx - 0.8 * dy) / radius;
    return t > 0.55 ? 2 : t > 0.1 ? 1 : t > -0.45 ? 0 : -1;
}

void LitDisc(TChipArea area, double cx, double cy, double r, int ramp, int base)
{
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                area.Dot(x, y, uint8_t(ramp + std::clamp(base + BallShade(x - cx, y - cy, r), 0, 7)));
}

void Bricks(TChipArea area, int brickWidth, int brickHeight, int ramp, uint8_t mortar, int seed)
{
    for (int y = 0; y < area.Height(); ++y) {
        const int course = y / brickHeight, row = y % brickHeight;
        const int shift = (course % 2) * brickWidth / 2;
        for (int x = 0; x < area.Width(); ++x) {
            const int column = (x + shift) % brickWidth;
            const int brick = (x + shift) / brickWidth;
            uint8_t index;
            if (row == brickHeight - 1 || column == brickWidth - 1)
                index = mortar;
            else if (row == 0 || column == 0)
                index = uint8_t(ramp + 4);
            else if (row == brickHeight - 2 || column == brickWidth - 2)
                index = uint8_t(ramp + 2);
            else
                index = uint8_t(ramp + 3);
            // A few bricks a shade darker, a few specks: worn, not noisy.
            if (index == ramp + 3 && Noise(brick, course, seed) % 5 == 0)
                index = uint8_t(ramp + 2);
            if (index != mortar && Noise(x, y, seed) % 23 == 0)
                index = uint8_t(ramp + 1);
            area.Dot(x, y, index);
        }
    }
}

void Cobbles(TChipArea area, int count, int ramp, uint8_t mortar, int seed)
{
    const int w = area.Width(), h = area.Height();
    std::vector<std::pair<int, int>> centres;
    for (int k = 0; k < count; ++k)
        centres.emplace_back(int(Noise(k, 0, seed) % uint32_t(w)), int(Noise(k, 1, seed) % uint32_t(h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearest and second nearest centre, measured around the block's edges so that
            // the pattern continues into the next copy.
            double d1 = 1e9, d2 = 1e9;
            int dx1 = 0, dy1 = 0;
            for (const auto& [cx, cy] : centres) {
                int dx = x - cx, dy = y - cy;
                if (std::abs(dx) > w / 2)
                    dx -= dx > 0 ? w : -w;
                if (std::abs(dy) > h / 2)
                    dy -= dy > 0 ? h : -h;
                const double d = std::sqrt(double(dx * dx + dy * dy));
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    dx1 = dx;
                    dy1 = dy;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            if (d2 - d1 < 1.1)
                area.Dot(x, y, mortar);
            else
                area.Dot(x, y, uint8_t(ramp + 3 + BallShade(dx1, dy1, std::max(d1 + 2.0, 4.0))));
        }
}

void DirtTexture(TChipArea area, int seed)
{
    area.Fill(Pal::Earth + 3);
    for (int k = 0; k < 7; ++k) {
        const int x = int(Noise(k, 0, seed) % 15), y = int(Noise(k, 1, seed) % 15);
        area.Dot(x, y, Pal::Earth + 2);
        area.Dot(x + 1, y, Pal::Earth + 2);
        area.Dot(x, y - 1, Pal::Earth + 4);
    }
    for (int k = 0; k < 2; ++k) {
        const int x = 2 + int(Noise(k, 2, seed) % 11), y = 2 + int(Noise(k, 3, seed) % 11);
        area.Box(x, y, x + 1, y, Pal::Earth + 5);
        area.Box(x, y + 1, x + 1, y + 1, Pal::Earth + 1);
    }
}

void Polygon(TChipArea area, const std::vector<std::pair<double, double>>& corners, uint8_t index)
{
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x) {
            bool inside = false;
            for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const auto [xi, yi] = corners[i];
                const auto [xj, yj] = corners[j];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside)
                area.Dot(x, y, index);
        }
}

TBitmap MakeSampleSheet()
{
    TBitmap sheet(256, SheetRows * CellSize);
    sheet.SetPalette(SamplePalette());
    sheet.Fill(Pal::Clear);
    DrawTerrain(sheet);
    DrawScenery(sheet);
    DrawObjects(sheet);

    // Snow: grass turns to snow, earth to rock, water to ice, bricks and lava to cold colours.
    TColourMap snow = Identity();
    MapRamp(snow, {Pal::Green, 8}, {Pal::Snow, 8});
    MapRamp(snow, {Pal::Earth, 8}, {Pal::Stone, 8});
    MapRamp(snow, {Pal::Water, 8}, {Pal::Teal, 8});
    MapRamp(snow, {Pal::Red, 7}, {Pal::Violet, 6});
    MapRamp(snow, {Pal::Gold, 8}, {Pal::Teal, 8});
    MapRamp(snow, {Pal::Sand, 8}, {Pal::Snow, 8}, -1);
    RecolourRow(sheet, 0, 12, snow);
    RecolourRow(sheet, 1, 13, snow);

    // Autumn: leaves in oranges and browns, yellow flowers red.
    TColourMap autumn = Identity();
    MapRamp(autumn, {Pal::Green, 8}, {Pal::Gold, 8}, -1);
    MapRamp(autumn, {Pal::Gold, 8}, {Pal::Red, 7});
    RecolourRow(sheet, 6, 14, autumn);
    RecolourRow(sheet, 7, 15, autumn);
    return sheet;
}
