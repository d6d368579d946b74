#pragma once
// The parts of the sample sheet and the textures they share.
#include "assets/ChipArea.h"

#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

// A short list of positions or sizes to loop over.
template <typename... T>
using TItems = std::initializer_list<std::tuple<T...>>;

// Rows 0 to 3: ground, walls, liquids and blocks, all opaque.
void DrawTerrain(TBitmap& sheet);
// Rows 4 and 5: clouds, hills, mountains, doors and other opaque scenery on sky.
void DrawScenery(TBitmap& sheet);
// Rows 6 to 11: plants, trees, fences, ladders, signs, items, pipes and creatures, transparent
// around their shapes.
void DrawObjects(TBitmap& sheet);

// Shade of a ball lit from the top left: -1 (shadow) to +2 (highlight).
int BallShade(double dx, double dy, double radius);
// A ball in shades of one ramp around ramp + base.
void LitDisc(TChipArea area, double cx, double cy, double r, int ramp, int base);
// Courses of bricks: brickHeight rows each, the last one mortar; every other course shifted by
// half a brick.
void Bricks(TChipArea area, int brickWidth, int brickHeight, int ramp, uint8_t mortar, int seed);
// Rounded stones in a mortar bed, tiling seamlessly with themselves.
void Cobbles(TChipArea area, int count, int ramp, uint8_t mortar, int seed);
// Earth with a few specks and pebbles, the same in every chip so that chips join unseen.
void DirtTexture(TChipArea area, int seed);
// Pixels inside a polygon given by its corners in pixel coordinates.
void Polygon(TChipArea area, const std::vector<std::pair<double, double>>& corners, uint8_t index);

// Fills the pixels that a shape covers, its rim in edge: for shapes drawn on opaque ground or
// sky, where Outline has no transparent pixels to work on. A rim is where the shape meets
// another pixel of the block; it runs on past the block's edge without a rim.
template <typename Inside, typename Colour>
void Blob(TChipArea area, Inside inside, Colour colour, uint8_t edge)
{
    const auto in = [&](int x, int y) { return !area.Inside(x, y) || inside(x, y); };
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            if (inside(x, y))
                area.Dot(x, y, in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1) ? uint8_t(colour(x, y)) : edge);
}
