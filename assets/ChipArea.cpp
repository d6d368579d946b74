/*
 * Draws on a rectangle of a chip sheet in the rectangle's own coordinates. The constructor turns a
 * chip number into a pixel origin, and the shapes reach the sheet through Dot, which clips and
 * adds that origin. Outline, Remap and Replace read back what is there through At, so they belong
 * after the drawing they are to change. Index 255 counts as transparent.
 */
#include "assets/ChipArea.h"

#include "stage/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The size is cut at the sheet's right and bottom edges, so Inside also keeps pixel access within
// the bitmap there. The sheet is held by reference and must outlive the area.
TChipArea::TChipArea(TBitmap& sheet, int chip, int columns, int rows)
    : sheet_(sheet), left_(ChipOrigin(chip).X), top_(ChipOrigin(chip).Y),
      width_(std::min(columns * CellSize, sheet.Width() - left_)),
      height_(std::min(rows * CellSize, sheet.Height() - top_))
{
}

uint8_t TChipArea::At(int x, int y) const
{
    return Inside(x, y) ? sheet_.ScanLine(top_ + y)[left_ + x] : uint8_t(255);
}

void TChipArea::Dot(int x, int y, uint8_t index)
{
    if (Inside(x, y))
        sheet_.ScanLine(top_ + y)[left_ + x] = index;
}

void TChipArea::Fill(uint8_t index)
{
    Box(0, 0, width_ - 1, height_ - 1, index);
}

void TChipArea::Box(int x0, int y0, int x1, int y1, uint8_t index)
{
    // The loops only run upwards, so corners given in reverse order draw nothing.
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x)
            Dot(x, y, index);
}

void TChipArea::Frame(int x0, int y0, int x1, int y1, uint8_t index)
{
    Box(x0, y0, x1, y0, index);
    Box(x0, y1, x1, y1, index);
    Box(x0, y0, x0, y1, index);
    Box(x1, y0, x1, y1, index);
}

void TChipArea::Line(int x0, int y0, int x1, int y1, uint8_t index)
{
    // Bresenham's line in whole numbers: (0, 0) to (4, 2) starts with dx 4, dy -2, error 2 and
    // sets (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Dot(x0, y0, index);
        if (x0 == x1 && y0 == y1)
            return;
        // Both tests use the error from before the step, so one pass can move in x and y together,
        // a diagonal step.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void TChipArea::Ellipse(double cx, double cy, double rx, double ry, uint8_t index)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // A radius of 0 draws nothing: the quotient is infinite or not a number, and the
            // comparison fails.
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0)
                Dot(x, y, index);
        }
}

void TChipArea::Pattern(int x, int y, std::initializer_list<const char*> rows, const char* keys,
                        std::initializer_list<uint8_t> indices)
{
    for (const char* row : rows) {
        for (int i = 0; row[i] != '\0'; ++i) {
            const char* key = std::strchr(keys, row[i]);
            // The key's position selects the index: with keys "ab" and indices {5, 9}, 'b' draws
            // 9. A key without an index leaves the pixel alone.
            if (row[i] != '.' && row[i] != ' ' && key != nullptr && size_t(key - keys) < indices.size())
                Dot(x + i, y, indices.begin()[key - keys]);
        }
        ++y;
    }
}

void TChipArea::Bevel(int x0, int y0, int x1, int y1, uint8_t light, uint8_t body, uint8_t dark)
{
    // The order settles the corners: dark is drawn last and takes the top-right and bottom-left
    // ones.
    Box(x0, y0, x1, y1, body);
    Box(x0, y0, x1, y0, light);
    Box(x0, y0, x0, y1, light);
    Box(x0, y1, x1, y1, dark);
    Box(x1, y0, x1, y1, dark);
}

void TChipArea::Outline(uint8_t ink)
{
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (At(x, y) != 255)
                continue;
            // Only the four direct neighbours count, so a pixel touching the shape just at a
            // corner stays transparent. Ignoring ink means a second call with the same ink adds
            // nothing.
            const auto drawn = [&](int u, int v) { return Inside(u, v) && At(u, v) != 255 && At(u, v) != ink; };
            if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1))
                edge.emplace_back(x, y);
        }
    for (const auto& [x, y] : edge)
        Dot(x, y, ink);
}

void TChipArea::Remap(const uint8_t* table)
{
    // Each pixel is read and written once, so a table may swap two indices. Transparent pixels go
    // through entry 255 too.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Dot(x, y, table[At(x, y)]);
}

void TChipArea::Replace(uint8_t from, uint8_t to)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (At(x, y) == from)
                Dot(x, y, to);
}

uint32_t Noise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps, so negative positions are fine. The shifts carry high bits down
    // to the low ones, which matter to callers that take small remainders.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
