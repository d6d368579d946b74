// The hit chips. The view draws them over the stage through the chip sheet's palette, so each
// shape is a dark outline and a bright rim around its inside: the shape reads on any ground,
// and the large ones keep the cell beneath visible through stripes.
#include "assets/Assets.h"
#include "assets/ChipArea.h"
#include "assets/Palette.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using TShape = std::function<bool(int x, int y)>;

// What fills a shape inside its rim: diagonal stripes for the large solid shapes, so the cell
// beneath shows through; one colour for small signs; lines along the surface for water.
enum class TFill { Stripes, Solid, Waves };

// The water's surface in column x.
int WaterSurface(int x) { return 4 + int(std::lround(1.5 * std::sin(x * 3.14159265 / 8))); }

// Draws a shape as outline, rim and fill. A pixel's depth is its distance (counting
// diagonals) to the nearest pixel outside the shape or the chip.
void DrawHitShape(TChipArea chip, const TShape& inside, uint8_t rim, uint8_t fill, TFill style)
{
    const auto in = [&](int x, int y) { return chip.Inside(x, y) && inside(x, y); };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!in(x, y))
                continue;
            int depth = 2;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (!in(x + dx, y + dy))
                        depth = std::min(depth, std::max(std::abs(dx), std::abs(dy)) - 1);
            const bool filled = style == TFill::Solid || (style == TFill::Stripes && (x + y) % 4 == 0)
                             || (style == TFill::Waves && (y - WaterSurface(x)) % 4 == 0);
            if (depth == 0)
                chip.Dot(x, y, Pal::Ink);
            else if (depth == 1)
                chip.Dot(x, y, rim);
            else if (filled)
                chip.Dot(x, y, fill);
        }
}

// Three teeth pointing up (or down) from a bar along the bottom (or top) edge.
bool Teeth(int x, int y, bool up)
{
    const int v = up ? y : 15 - y;   // 0 at the points' side
    if (v >= 12)
        return true;
    const double t = (v - 1.0) / 11.0;
    if (t < 0.0)
        return false;
    const double centre = 2.5 + 5.0 * std::min(x / 5, 2);
    return std::abs(x - centre) <= 0.5 + t * 2.5;
}

} // namespace

TBitmap MakeHitChips()
{
    TBitmap picture(256, 16);
    picture.SetPalette(SamplePalette());
    picture.Fill(Pal::Clear);

    const uint8_t red = Pal::Red + 4, redStripe = Pal::Red + 5;
    const uint8_t yellow = Pal::Gold + 5, orange = Pal::Gold + 3, cyan = Pal::Teal + 4;
    const uint8_t blue = Pal::Water + 5, pink = Pal::Pink, green = Pal::Green + 5;
    struct TChipShape {
        THitValue value;
        TShape inside;
        uint8_t rim;
        uint8_t fill;
        TFill style;
    };
    const TChipShape shapes[] = {
        {HitSolid, [](int, int) { return true; }, red, redStripe, TFill::Stripes},
        {HitTopHalf, [](int, int y) { return y < 8; }, red, redStripe, TFill::Stripes},
        {HitBottomHalf, [](int, int y) { return y >= 8; }, red, redStripe, TFill::Stripes},
        {HitLeftHalf, [](int x, int) { return x < 8; }, red, redStripe, TFill::Stripes},
        {HitRightHalf, [](int x, int) { return x >= 8; }, red, redStripe, TFill::Stripes},
        {HitSlopeUpRight, [](int x, int y) { return x + y >= 15; }, red, redStripe, TFill::Stripes},
        {HitSlopeUpLeft, [](int x, int y) { return y >= x; }, red, redStripe, TFill::Stripes},
        {HitLadder,
         [](int x, int y) {
             const bool rail = (x >= 1 && x <= 4) || (x >= 11 && x <= 14);
             const bool rung = x > 4 && x < 11 && (y % 5 == 2 || y % 5 == 3);
             return rail || rung;
         },
         yellow, yellow, TFill::Solid},
        {HitSpikesUp, [](int x, int y) { return Teeth(x, y, true); }, orange, Pal::Gold + 5, TFill::Solid},
        {HitSpikesDown, [](int x, int y) { return Teeth(x, y, false); }, orange, Pal::Gold + 5, TFill::Solid},
        {HitOneWay,
         [](int x, int y) {
             const bool floor = y <= 4;
             const bool arrowHead = y >= 6 && y <= 10 && std::abs(x - 7.5) <= y - 5.0;
             const bool shaft = y > 10 && y <= 15 && x >= 6 && x <= 9;
             return floor || arrowHead || shaft;
         },
         cyan, cyan, TFill::Solid},
        {HitWater, [](int x, int y) { return y >= WaterSurface(x); }, blue, Pal::Water + 6, TFill::Waves},
        {HitDamage, [](int x, int y) { return std::abs(x - y) <= 2 || std::abs(x + y - 15) <= 2; }, pink, pink,
         TFill::Solid},
        {HitCoin, [](int x, int y) { return (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 7.2 * 7.2; }, yellow,
         Pal::Gold + 4, TFill::Solid},
        {HitGoal,
         [](int x, int y) {
             const bool arch = (x - 7.5) * (x - 7.5) + (y - 7.0) * (y - 7.0) <= 5.5 * 5.5;
             return (arch && y <= 7) || (x >= 2 && x <= 13 && y > 7);
         },
         green, green, TFill::Stripes},
    };
    for (const TChipShape& shape : shapes)
        DrawHitShape(TChipArea(picture, shape.value), shape.inside, shape.rim, shape.fill, shape.style);
    // Marks that the outline alone does not give: the coin's face and the door's handle.
    TChipArea coin(picture, HitCoin);
    coin.Box(7, 4, 8, 11, orange);
    coin.Box(6, 4, 9, 4, orange);
    coin.Box(6, 11, 9, 11, orange);
    TChipArea door(picture, HitGoal);
    door.Box(10, 9, 11, 10, Pal::Ink);
    return picture;
}
