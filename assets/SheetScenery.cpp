// Rows 4 and 5 of the sample sheet: opaque scenery on the backdrop's sky. Pieces taller or
// wider than a chip are drawn as one block across their chips.
#include "assets/Assets.h"
#include "assets/Palette.h"
#include "assets/SheetParts.h"

#include <algorithm>
#include <cmath>

namespace {

// Puffs over a flat base line, in cloud colours with a shaded underside.
void Cloud(TChipArea a, const std::vector<std::tuple<double, double, double>>& puffs, int base)
{
    // The sky comes first, because Blob paints only the pixels its shape covers and these chips
    // must be opaque.
    a.Fill(Pal::Backdrop);
    const auto inside = [&](int x, int y) {
        // Cutting every puff at the same row gives the cloud its flat bottom.
        if (y > base)
            return false;
        for (const auto& [cx, cy, r] : puffs)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                return true;
        return false;
    };
    // Rows from base - 2 down are shaded, but row base itself borders on sky and becomes the edge.
    // With base 25, rows 23 and 24 show the shade.
    Blob(a, inside, [&](int, int y) { return y >= base - 2 ? Pal::CloudShade : Pal::Cloud; }, Pal::CloudEdge);
}

void Hill(TChipArea a)
{
    a.Fill(Pal::Backdrop);
    const auto inside = [](int x, int y) {
        // The ellipse is centred below the block, so only its upper part shows: the crest is row
        // 5, columns 18 to 29, and by row 31 the hill fills the width. Blob draws no rim along the
        // block's edge, so it runs on into the ground.
        const double u = (x - 23.5) / 24.6, v = (y - 34.0) / 30.0;
        return u * u + v * v <= 1.0;
    };
    Blob(a, inside, [](int x, int y) { return x + y < 30 ? Pal::Green + 5 : Pal::Green + 4; }, Pal::Green + 1);
    // Tufts with a light tip, painted over the finished hill; their positions have to lie within
    // it.
    for (const auto& [x, y] : TItems<double, double>{{16, 13}, {30, 19}, {22, 26}, {37, 28}, {9, 26}}) {
        a.Ellipse(x, y, 1.3, 2.6, Pal::Green + 2);
        a.Dot(int(x), int(y - 2), Pal::Green + 3);
    }
}

void Mountain(TChipArea a)
{
    a.Fill(Pal::Backdrop);
    // The slopes widen by 0.62 pixels a row on each side. Row 3 has columns 15 and 16, and from
    // row 27 on the mountain fills the block.
    const auto inside = [](int x, int y) { return y >= 2 && std::abs(x - 15.5) <= (y - 1.5) * 0.62; };
    const auto colour = [](int x, int y) {
        // The border between light and shade moves right on the way down, from 15.5 at row 2 to
        // 18.5 at row 22, so the ridge looks slanted.
        const bool lit = x < 15.5 + (y - 2) * 0.15;
        // A jagged snow line between rows 8 and 12, depending on the column alone: x = 15 gives 10
        // + 0 - 2 = 8, x = 16 gives 11.
        const int snowLine = 10 + int((x * 7) % 3) - (x % 5 == 0 ? 2 : 0);
        if (y < snowLine)
            return uint8_t(lit ? Pal::Snow + 7 : Pal::Snow + 3);
        return uint8_t(lit ? Pal::Stone + 5 : Pal::Stone + 3);
    };
    Blob(a, inside, colour, Pal::Stone + 1);
}

// A round-topped opening of the given width, bottom at the block's bottom.
bool Arch(int x, int y, double left, double right, double top)
{
    // The round part is half a circle as wide as the opening; from row top + r down the sides are
    // straight.
    const double cx = (left + right) / 2, r = (right - left) / 2;
    if (x < left || x > right || y < top)
        return false;
    // The extra 0.3 keeps the top row from vanishing. For 2, 13 and 3, r is 5.5 and row 3 is
    // exactly 5.5 above the circle's centre; with the slack it gets columns 6 to 9.
    return y >= top + r || std::hypot(x - cx, y - (top + r)) <= r + 0.3;
}

void Door(TChipArea a)
{
    Bricks(a, 8, 4, Pal::Stone + 1, Pal::Stone + 1, 72);
    // The dark arch is one pixel larger than the door at the sides and top, and what the door
    // leaves uncovered is its frame.
    Blob(a, [](int x, int y) { return Arch(x, y, 2, 13, 3); }, [](int, int) { return Pal::Stone + 0; }, Pal::Stone + 0);
    const auto door = [](int x, int y) { return Arch(x, y, 3, 12, 4); };
    const auto planks = [](int x, int y) {
        if (y == 12 || y == 24)
            return uint8_t(Pal::Grey2);
        // Seams fall on columns 3, 6, 9 and 12, but 3 and 12 are rim pixels and get the edge
        // colour from Blob.
        return uint8_t((x - 3) % 3 == 0 ? Pal::Wood + 2 : Pal::Wood + 4);
    };
    Blob(a, door, planks, Pal::Wood + 1);
    a.Box(10, 18, 10, 19, Pal::Gold + 5);
    a.Dot(10, 20, Pal::Gold + 2);
}

void Window(TChipArea a)
{
    Bricks(a, 8, 4, Pal::Stone + 1, Pal::Stone + 1, 73);
    a.Box(3, 2, 12, 13, Pal::Stone + 1);
    // The limit on y ends the glass inside the block, so its bottom row gets a rim too. The bars
    // have to follow, or the glass would cover them.
    Blob(a, [](int x, int y) { return y <= 12 && Arch(x, y, 4, 11, 3); },
         [](int x, int y) { return x + y < 12 ? Pal::Night + 3 : Pal::Night + 1; }, Pal::Stone + 0);
    a.Box(4, 8, 11, 8, Pal::Stone + 2);
    a.Box(7, 4, 8, 12, Pal::Stone + 2);
    a.Box(3, 13, 12, 13, Pal::Stone + 6);
    a.Box(3, 14, 12, 14, Pal::Stone + 2);
    a.Box(2, 2, 2, 13, Pal::Stone + 2);
    a.Box(13, 2, 13, 13, Pal::Stone + 2);
    a.Box(3, 1, 12, 1, Pal::Stone + 2);
}

void WallTorch(TChipArea a)
{
    Bricks(a, 8, 4, Pal::Stone + 1, Pal::Stone + 1, 89);
    // The flame lights the wall around it: each shade one step up the ramp.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t c = a.At(x, y);
            // Raises Stone + 1 to Stone + 6 by one; the upper limit keeps the brightest stone from
            // leaving the ramp. It runs before the torch is drawn, so only the wall is lit.
            if (std::hypot(x - 7.5, y - 5.0) < 6.5 && c > Pal::Stone && c < Pal::Stone + 7)
                a.Dot(x, y, uint8_t(c + 1));
        }
    a.Box(7, 6, 8, 12, Pal::Wood + 2);
    a.Box(7, 6, 7, 12, Pal::Wood + 3);
    a.Box(5, 10, 10, 11, Pal::Grey1);
    a.Box(6, 12, 9, 12, Pal::Grey1);
    a.Disc(7.5, 4.5, 2.6, Pal::Red + 4);
    a.Box(7, 0, 8, 2, Pal::Red + 4);
    a.Disc(7.5, 4.5, 1.8, Pal::Gold + 4);
    a.Box(7, 2, 7, 3, Pal::Gold + 4);
    a.Box(7, 4, 8, 5, Pal::Gold + 7);
}

// A falling stream: streaks of light and dark that repeat down the chip.
void Fall(TChipArea a, int ramp, int base, bool top)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < 16; ++x) {
            int shade = base;
            // Noise shifts each column by 0 to 15 rows, and the remainder repeats every 16, so
            // streaks start at uneven heights yet join from chip to chip.
            const int phase = (y + int(Noise(x, 0, 74) % 16)) % 16;
            if (x % 5 == 2 && phase < 10)
                shade = base + 2;
            else if (x % 5 == 3 && phase < 6)
                shade = base + 1;
            else if (x % 5 == 0 && phase > 8)
                shade = base - 1;
            a.Dot(x, y, uint8_t(ramp + shade));
        }
    if (top) {
        // Where the stream pours over the edge.
        a.Box(0, 0, 15, 1, uint8_t(ramp + base + 3));
        a.Box(0, 2, 15, 2, uint8_t(ramp + base + 2));
        for (int x = 1; x < 16; x += 4)
            a.Box(x, 3, x + 1, 4, uint8_t(ramp + base + 2));
    }
}

// A fall of lava, glowing gold where it runs brightest.
void LavaFall(TChipArea top, TChipArea body)
{
    Fall(top, Pal::Red, 3, true);
    Fall(body, Pal::Red, 3, false);
    // In the top piece Red + 6 occurs only in the two crest rows, 3 + 3. In the body Red + 5 comes
    // from the bright streaks, 3 + 2. Both numbers depend on the base of 3 passed above.
    top.Replace(Pal::Red + 6, Pal::Gold + 6);
    body.Replace(Pal::Red + 5, Pal::Gold + 4);
}

void Hedge(TChipArea a, bool top)
{
    a.Fill(Pal::Backdrop);
    const auto inside = [top](int x, int y) {
        if (!top || y >= 9)
            return true;
        // Humps at 0 and 16 are two halves of the same one, so hedges side by side join. Columns
        // past the block count as inside for Blob, which keeps a rim from showing between them.
        for (const int cx : {0, 8, 16})
            if (std::hypot(x - cx, y - 9.0) <= 6.3)
                return true;
        return false;
    };
    const auto leaves = [](int x, int y) {
        // Of eleven values one gives a dark leaf, two a light one and the rest the middle shade.
        const uint32_t n = Noise(x, y, 75) % 11;
        return uint8_t(n == 0 ? Pal::Green + 1 : n < 3 ? Pal::Green + 3 : Pal::Green + 2);
    };
    Blob(a, inside, leaves, Pal::Green + 0);
}

void DistantTree(TChipArea a)
{
    a.Fill(Pal::Backdrop);
    // The trunk starts at row 18, behind the crown that is drawn later and reaches row 19, so no
    // gap opens between them.
    a.Box(7, 18, 8, 31, Pal::Wood + 1);
    a.Box(7, 18, 7, 31, Pal::Wood + 2);
    const auto crown = [](int x, int y) {
        const double u = (x - 7.5) / 6.2, v = (y - 10.0) / 9.5;
        return u * u + v * v <= 1.0;
    };
    Blob(a, crown, [](int x, int y) { return x + y / 2 < 9 ? Pal::Green + 4 : Pal::Green + 3; }, Pal::Green + 1);
}

void CaveMouth(TChipArea a)
{
    Cobbles(a, 9, Pal::Stone, Pal::Stone + 1, 78);
    // A stone arch two pixels wide is left around the inner opening, which is narrower by two on
    // each side and starts two rows lower.
    Blob(a, [](int x, int y) { return Arch(x, y, 1, 14, 4); }, [](int, int) { return Pal::Stone + 6; }, Pal::Stone + 1);
    Blob(a, [](int x, int y) { return Arch(x, y, 3, 12, 6); },
         [](int, int y) { return y < 12 ? Pal::Night + 1 : Pal::Night + 0; }, Pal::Night + 2);
}

// Sky that darkens upwards, in an ordered dither between two colours.
void SkyGradient(TChipArea a, uint8_t above, uint8_t below)
{
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            a.Dot(x, y, (bayer[y % 4][x % 4] + 0.5) / 16.0 < (y + 0.5) / 16.0 ? below : above);
}

void NightSky(TChipArea a)
{
    a.Fill(Pal::Night + 1);
    for (const auto& [x, y] : TItems<int, int>{{2, 3}, {13, 2}, {9, 9}, {4, 13}, {14, 12}})
        a.Dot(x, y, Pal::Night + 7);
    a.Dot(6, 6, Pal::White);
    // Four dimmer pixels around the white one make a larger, twinkling star.
    for (const auto& [dx, dy] : TItems<int, int>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        a.Dot(6 + dx, 6 + dy, Pal::Night + 6);
    a.Dot(11, 5, Pal::Gold + 7);
}

} // namespace

// Pieces that span several chips get one block, so their shapes cross chip borders without a rim.
void DrawScenery(TBitmap& sheet)
{
    const auto area = [&](int chip, int columns = 1, int rows = 1) { return TChipArea(sheet, chip, columns, rows); };

    Cloud(area(Chip::CloudTopLeft, 2, 2),
          {{9, 19, 6.5}, {16, 13, 8.5}, {24, 17, 6.5}, {15, 20, 7}, {5, 22, 4}, {27, 22, 4}}, 25);
    Cloud(area(Chip::SmallCloud), {{4.5, 9, 3.5}, {8.5, 7, 4.5}, {12, 9.5, 3}}, 12);
    Hill(area(Chip::HillTopLeft, 3, 2));
    Mountain(area(Chip::MountainTopLeft, 2, 2));
    Door(area(Chip::DoorTop, 1, 2));
    Window(area(Chip::CastleWindow));
    WallTorch(area(Chip::Torch));
    Fall(area(74), Pal::Water, 4, true);
    Fall(area(90), Pal::Water, 4, false);
    Hedge(area(75), true);
    Hedge(area(91), false);
    DistantTree(area(76, 1, 2));
    LavaFall(area(77), area(93));
    CaveMouth(area(78, 1, 2));
    // The two gradients share SkyMid, where the upper one ends and the lower one begins, so they
    // can be stacked.
    SkyGradient(area(Chip::SkyHigh), Pal::SkyDeep, Pal::SkyMid);
    SkyGradient(area(Chip::SkyLow), Pal::SkyMid, Pal::Backdrop);
    NightSky(area(82));
}
