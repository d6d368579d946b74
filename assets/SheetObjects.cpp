// Rows 6 to 11 of the sample sheet: things that stand in front of the background. Each is
// drawn on index 255 and outlined, so the stage shows around it.
#include "assets/Assets.h"
#include "assets/Palette.h"
#include "assets/SheetParts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;

// Centre and radius of one leafy ball, in pixels of the block it is drawn in. Fractions are
// allowed, and a half such as 7.5 puts the centre between two pixels, so the ball comes out an
// even number of pixels wide.
struct TPuff {
    double x, y, r;
};

// Leafy balls drawn back to front, each lit from the top left, with a few darker leaves.
void Foliage(TChipArea a, std::initializer_list<TPuff> puffs, int seed)
{
    // List order is depth order: a later puff covers the earlier ones where they overlap.
    for (const TPuff& p : puffs)
        LitDisc(a, p.x, p.y, p.r, Pal::Green, 3);
    // The darker leaves need a second pass over the finished balls, since a puff drawn later would
    // paint over them. About one leaf pixel in seven drops a shade, and x % 16 repeats the pattern
    // in every chip of a wide block.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const uint8_t c = a.At(x, y);
            // Green + 3 to Green + 7 may be darkened, so the result never falls below Green + 2.
            // Transparent pixels and other ramps lie outside the range and stay as they are.
            if (c > Pal::Green + 2 && c < Pal::Green + 8 && Noise(x % 16, y, seed) % 7 == 0)
                a.Dot(x, y, uint8_t(c - 1));
        }
    a.Outline(Pal::Green + 0);
}

// Crown and trunk are separate blocks, each with coordinates from 0 and an outline of its own. The
// crown's coordinates need two chips by two, the trunk's two chips by one.
void Tree(TChipArea crown, TChipArea trunk)
{
    Foliage(crown, {{9, 14, 7}, {23, 14, 7}, {16, 8, 7.5}, {7, 22, 6.5}, {25, 22, 6.5}, {16, 17, 9}, {16, 25, 5.5}}, 96);

    for (int y = 0; y < 16; ++y) {
        // The foot spreads in the last four rows. Down to row 11 the trunk covers columns 13 to
        // 18; in row 15 flare is 4 and it covers 9 to 22.
        const int flare = std::max(0, y - 11);
        const int left = 13 - flare, right = 18 + flare;
        for (int x = left; x <= right; ++x) {
            // Position across the trunk from 0 to 1, so that the light, middle and dark bands
            // widen with the foot. In row 0 columns 13 and 14 are light, 15 and 16 middle, 17 and
            // 18 dark.
            const double t = double(x - left) / (right - left);
            uint8_t c = t < 0.25 ? Pal::Wood + 3 : t < 0.7 ? Pal::Wood + 2 : Pal::Wood + 1;
            // Dividing y by 3 gives three rows the same noise, which makes upright streaks of bark
            // instead of single specks.
            if (Noise(x, y / 3, 128) % 5 == 0)
                c = Pal::Wood + 1;
            trunk.Dot(x, y, c);
        }
    }
    trunk.Box(16, 5, 17, 6, Pal::Wood + 0);
    trunk.Outline(Pal::Wood + 0);
}

// Needs a block one chip wide and three high, as rows run to 47. The trunk is drawn first, so the
// lowest tier covers its top.
void Pine(TChipArea a)
{
    a.Box(6, 38, 9, 47, Pal::Wood + 2);
    a.Box(6, 38, 6, 47, Pal::Wood + 3);
    a.Box(9, 38, 9, 47, Pal::Wood + 1);
    // First and last row of a tier, and how far it has spread at the last row. They are doubles so
    // that the slope below isn't cut to whole numbers.
    struct TTier {
        double top, bottom, halfWidth;
    };
    // Lower tiers first, so that each tier hangs over the one below.
    for (const TTier& tier : {TTier{22, 39, 7.4}, TTier{11, 28, 6.4}, TTier{1, 16, 5.0}}) {
        for (int y = int(tier.top); y <= int(tier.bottom); ++y) {
            // Half the width grows evenly from the tip. The lowest tier starts at 0.5 in row 22,
            // just columns 7 and 8, and reaches 7.9 in row 39, the full sixteen columns.
            const double half = 0.5 + (y - tier.top) / (tier.bottom - tier.top) * tier.halfWidth;
            // The last row of a tier loses each column with x % 3 == 1, which leaves a ragged
            // edge. What was drawn before shows through the gaps.
            const int fringe = y == int(tier.bottom) ? 1 : 0;
            for (int x = 0; x < 16; ++x) {
                const double dx = x - 7.5;
                if (std::abs(dx) > half || (fringe && x % 3 == 1))
                    continue;
                uint8_t c = dx < -half + 2 ? Pal::Green + 4 : dx < 0 ? Pal::Green + 3 : Pal::Green + 2;
                // The row just above the fringe is dark all the way across, a shadow that sets the
                // tier off from the one below.
                if (y > tier.bottom - 2 && !fringe)
                    c = Pal::Green + 2;
                a.Dot(x, y, c);
            }
        }
    }
    a.Outline(Pal::Green + 0);
}

// A bush three chips wide.
void Bush(TChipArea a)
{
    // Closes the gaps under the round puffs. It has to come before Foliage, which outlines the
    // whole shape at its end; its shade, Green + 2, is too dark for the leaf pass to touch.
    a.Box(3, 12, 44, 15, Pal::Green + 2);
    Foliage(a, {{8, 10, 6.5}, {24, 10, 6.5}, {40, 10, 6.5}, {16, 8, 7.5}, {32, 8, 7.5}}, 115);
}

// A bush in one chip, with berries.
void SmallBush(TChipArea a)
{
    // Foliage also outlines, so the berries can only follow it: drawn earlier, the puffs would
    // cover them. They lie well inside the bush and leave its contour alone.
    Foliage(a, {{5, 10, 4.5}, {11, 10, 4.5}, {8, 8, 5.5}}, 99);
    a.Dot(5, 9, Pal::Red + 4);
    a.Dot(10, 11, Pal::Red + 4);
    a.Dot(9, 6, Pal::Red + 4);
}

void TallGrass(TChipArea a)
{
    // Foot column, then column and row of the tip. Each blade starts from row 15.
    static constexpr int blades[][3] = {{2, 1, 7}, {4, 5, 5}, {6, 6, 9}, {8, 10, 3}, {10, 9, 8}, {12, 14, 6}, {13, 12, 10}};
    int k = 0;
    for (const auto& [x, tipX, tipY] : blades) {
        // The shades take turns through Green + 3, + 4 and + 5, so that crossing blades can be
        // told apart.
        a.Line(x, 15, tipX, tipY, uint8_t(Pal::Green + 3 + k % 3));
        ++k;
    }
    a.Outline(Pal::Green + 1);
}

// The petals take shades of ramp around ramp + shade, while centre is a finished palette index and
// may come from another ramp.
void Flower(TChipArea a, int ramp, int shade, uint8_t centre)
{
    a.Box(7, 8, 7, 15, Pal::Green + 2);
    a.Ellipse(4.5, 12, 2.5, 1.2, Pal::Green + 4);
    a.Ellipse(10.5, 11, 2.5, 1.2, Pal::Green + 3);
    // Petals sit 2.4 from the middle with a radius of 2.1, so neighbours overlap but opposite ones
    // leave a small gap. The centre disc, drawn after them, closes it; the petals in turn hide the
    // top of the stem.
    for (const auto& [dx, dy] : TItems<double, double>{{-2.4, 0}, {2.4, 0}, {0, -2.4}, {0, 2.4}})
        LitDisc(a, 7.5 + dx, 5.5 + dy, 2.1, ramp, shade);
    a.Disc(7.5, 5.5, 1.3, centre);
    a.Outline(Pal::Green + 0);
}

void Mushroom(TChipArea a, int ramp, int shade, bool spots)
{
    a.Box(5, 9, 10, 14, Pal::Sand + 6);
    a.Box(9, 9, 10, 14, Pal::Sand + 4);
    // The darkest row of the stem lies right under the cap as its shadow.
    a.Box(5, 9, 10, 9, Pal::Sand + 3);
    // The cap is the upper half of a circle of radius 7 around (7.5, 8.5). Stopping at row 8 gives
    // it a flat underside, columns 1 to 14, just above the stem.
    for (int y = 1; y <= 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const double u = (x - 7.5) / 7.0, v = (y - 8.5) / 7.0;
            // The ball used for shading is centred higher than the cap's circle, so its shadow
            // falls within the visible half. The clamp keeps the index between ramp + 0 and ramp +
            // 7, whatever shade is passed.
            if (u * u + v * v <= 1.0)
                a.Dot(x, y, uint8_t(ramp + std::clamp(shade + BallShade(x - 7.5, y - 6.0, 6.0), 0, 7)));
        }
    if (spots)
        for (const auto& [x, y, r] : TItems<double, double, double>{{4, 5, 1.3}, {10, 3.5, 1.4}, {8, 7, 1.0}, {12.5, 7, 0.8}})
            a.Disc(x, y, r, Pal::White);
    a.Outline(Pal::Ink);
}

void Rock(TChipArea a)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double u = (x - 7.5) / 6.5, v = (y - 10.5) / 4.6;
            // Without the limit on y, two pixels of the ellipse would stick out in row 15. Cut at
            // row 14, the rock stands flat and leaves that row free for the outline.
            if (u * u + v * v <= 1.0 && y <= 14)
                a.Dot(x, y, uint8_t(Pal::Stone + 4 + BallShade(x - 7.5, y - 10.5, 5.5)));
        }
    a.Line(6, 9, 8, 12, Pal::Stone + 2);
    a.Box(3, 7, 5, 7, Pal::Green + 4);
    a.Outline(Pal::Ink);
}

void Stump(TChipArea a)
{
    a.Box(3, 8, 12, 14, Pal::Wood + 2);
    a.Box(3, 8, 4, 14, Pal::Wood + 3);
    a.Box(11, 8, 12, 14, Pal::Wood + 1);
    // The foot is one pixel wider on both sides and paints over the side shading in its two rows.
    a.Box(2, 13, 13, 14, Pal::Wood + 2);
    for (const int x : {6, 9})
        a.Box(x, 10, x, 13, Pal::Wood + 1);
    // The cut face goes over the upper edge of the body, with smaller and darker rings inside it.
    a.Ellipse(7.5, 8, 4.6, 2.2, Pal::Wood + 5);
    a.Ellipse(7.5, 8, 2.6, 1.1, Pal::Wood + 4);
    a.Dot(7, 8, Pal::Wood + 3);
    a.Outline(Pal::Wood + 0);
}

// With top the cactus starts at row 6 under a rounded end and has an arm; without it, the stem
// fills the chip from row 0. Both use the same columns down to row 15, so a top piece continues
// into a plain one below.
void Cactus(TChipArea a, bool top)
{
    const int from = top ? 6 : 0;
    a.Box(5, from, 10, 15, Pal::Green + 4);
    a.Box(7, from, 7, 15, Pal::Green + 5);
    a.Box(6, from, 6, 15, Pal::Green + 3);
    a.Box(9, from, 9, 15, Pal::Green + 3);
    if (top) {
        a.Disc(7.5, 5.5, 2.9, Pal::Green + 4);
        a.Box(7, 3, 7, 6, Pal::Green + 5);
        // An arm that bends up to the left.
        a.Box(1, 9, 5, 11, Pal::Green + 4);
        a.Box(1, 4, 3, 10, Pal::Green + 4);
        a.Box(2, 4, 2, 10, Pal::Green + 5);
        a.Disc(2, 3.8, 1.3, Pal::Green + 4);
    }
    // Spines stand in the columns just outside the stem, those on the right one row lower. The
    // last y is 13 in both cases, so y + 1 stays within the chip.
    for (int y = from + 1; y < 16; y += 3) {
        a.Dot(4, y, Pal::Sand + 6);
        a.Dot(11, y + 1, Pal::Sand + 6);
    }
    a.Outline(Pal::Green + 0);
}

void Reeds(TChipArea a)
{
    // Column of the foot, row where the head begins, and sideways lean. The first stem runs from
    // (4, 15) to (3, 8); its head around (3, 6) reaches just past the stem's end and hides the
    // joint.
    for (const auto& [x, top, lean] : TItems<int, int, int>{{4, 4, -1}, {8, 2, 0}, {11, 6, 1}}) {
        a.Line(x, 15, x + lean, top + 4, Pal::Green + 3);
        a.Ellipse(x + lean, top + 2, 1.1, 2.4, Pal::Earth + 2);
        a.Dot(x + lean, top + 1, Pal::Earth + 4);
    }
    a.Line(6, 15, 3, 9, Pal::Green + 4);
    a.Line(10, 15, 13, 10, Pal::Green + 4);
    a.Outline(Pal::Green + 0);
}

void Vine(TChipArea a)
{
    for (int y = 0; y < 16; ++y) {
        // One full wave in 16 rows, so row 16 would match row 0 and vines hang below each other
        // without a break. The stem swings between columns 6 and 10.
        const int x = int(std::lround(7.5 + 2.0 * std::sin(y * 2 * Pi / 16)));
        a.Dot(x, y, Pal::Green + 2);
        if (y % 5 == 2) {
            // Leaves grow at rows 2, 7 and 12, where y / 5 is 0, 1 and 2: left, right, left.
            const int side = (y / 5) % 2 == 0 ? -1 : 1;
            a.Ellipse(x + side * 2.5, y, 1.8, 1.1, Pal::Green + 4);
        }
    }
    a.Outline(Pal::Green + 0);
}

void Sapling(TChipArea a)
{
    a.Line(7, 15, 7, 7, Pal::Green + 2);
    a.Ellipse(4.5, 7, 2.8, 1.5, Pal::Green + 4);
    a.Ellipse(10.5, 5, 2.8, 1.5, Pal::Green + 5);
    // Drawn after the stem, so that the earth covers its foot.
    a.Box(5, 14, 10, 15, Pal::Earth + 3);
    a.Outline(Pal::Green + 0);
}

void Fence(TChipArea a, bool railLeft, bool railRight)
{
    for (const int y : {6, 11}) {
        // A rail runs to the chip's edge to meet the next piece. On a side without one it ends at
        // the post, whose columns are 6 to 9, and no stub shows.
        const int x0 = railLeft ? 0 : 6, x1 = railRight ? 15 : 9;
        a.Box(x0, y, x1, y + 1, Pal::Wood + 4);
        a.Box(x0, y + 1, x1, y + 1, Pal::Wood + 2);
    }
    // The post comes after the rails and so stands in front of them. Its corners lie halfway
    // between pixels, which leaves no pixel exactly on an edge.
    Polygon(a, {{5.5, 15.5}, {5.5, 3.5}, {7.5, 1.5}, {9.5, 3.5}, {9.5, 15.5}}, Pal::Wood + 5);
    a.Box(9, 3, 9, 15, Pal::Wood + 3);
    a.Box(6, 3, 6, 15, Pal::Wood + 6);
    a.Outline(Pal::Wood + 0);
}

void Ladder(TChipArea a)
{
    for (const int x : {2, 11}) {
        a.Box(x, 0, x, 15, Pal::Wood + 5);
        a.Box(x + 1, 0, x + 1, 15, Pal::Wood + 4);
        a.Box(x + 2, 0, x + 2, 15, Pal::Wood + 2);
    }
    // Rungs fill columns 5 to 10 between the two rails. They are eight rows apart, and from row 11
    // to row 3 of the next chip is eight rows again, so stacked ladders keep their spacing.
    for (const int y : {3, 11}) {
        a.Box(5, y, 10, y, Pal::Wood + 5);
        a.Box(5, y + 1, 10, y + 1, Pal::Wood + 3);
    }
    a.Outline(Pal::Wood + 0);
}

void Sign(TChipArea a, bool arrow)
{
    a.Box(7, 10, 8, 15, Pal::Wood + 2);
    a.Box(7, 10, 7, 15, Pal::Wood + 3);
    if (arrow) {
        Polygon(a, {{0.5, 2.5}, {10.5, 2.5}, {15.0, 6.5}, {10.5, 10.5}, {0.5, 10.5}}, Pal::Wood + 4);
        a.Box(1, 3, 10, 3, Pal::Wood + 5);
        a.Box(3, 6, 9, 7, Pal::Wood + 1);
        // The head is painted on in the same shade as the bar before it, and the two merge into
        // one arrow.
        Polygon(a, {{8.5, 3.5}, {12.5, 7.0}, {8.5, 10.5}}, Pal::Wood + 1);
    } else {
        a.Box(1, 2, 14, 10, Pal::Wood + 4);
        a.Box(1, 2, 14, 2, Pal::Wood + 5);
        a.Box(1, 10, 14, 10, Pal::Wood + 2);
        a.Box(3, 4, 10, 4, Pal::Wood + 1);
        a.Box(3, 6, 12, 6, Pal::Wood + 1);
        a.Box(3, 8, 8, 8, Pal::Wood + 1);
    }
    a.Outline(Pal::Ink);
}

void Rope(TChipArea a)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 6; x <= 9; ++x)
            a.Dot(x, y, (y + x) % 4 < 2 ? Pal::Sand + 4 : Pal::Sand + 2);
    a.Outline(Pal::Sand + 0);
}

void Chain(TChipArea a)
{
    // Each link is a dark oval, a lighter one shifted to the top left, and a hole made by painting
    // Clear over both. The holes must exist before Outline runs, as it works on transparent
    // pixels.
    for (const double cy : {3.5, 11.5}) {
        a.Ellipse(7.5, cy, 2.9, 3.1, Pal::Grey4);
        a.Ellipse(7.0, cy - 0.5, 1.8, 2.0, Pal::Grey5);
        a.Ellipse(7.5, cy, 1.1, 1.6, Pal::Clear);
    }
    // Rows 7 and 8 tie the two links together; rows 0 and 15 do the same with the chips above and
    // below.
    for (const int y : {0, 7, 8, 15})
        a.Box(7, y, 8, y, Pal::Grey2);
    a.Outline(Pal::Ink);
}

void Bridge(TChipArea a)
{
    for (int x = 0; x < 16; ++x) {
        // Planks are four columns wide and the last column is the dark joint. Four divides 16, so
        // a row of bridges shows no seam.
        const bool gap = x % 4 == 3;
        a.Dot(x, 3, gap ? Pal::Wood + 2 : Pal::Wood + 6);
        a.Box(x, 4, x, 6, gap ? Pal::Wood + 1 : Pal::Wood + 4);
        a.Dot(x, 7, Pal::Wood + 2);
        if (x % 4 == 1)
            a.Dot(x, 5, Pal::Wood + 1);
    }
    a.Box(0, 0, 15, 0, Pal::Sand + 3);
    for (const int x : {1, 9})
        a.Box(x, 1, x, 2, Pal::Sand + 2);
    a.Outline(Pal::Ink);
}

void Coin(TChipArea a, bool edgeOn)
{
    if (edgeOn) {
        a.Ellipse(7.5, 7.5, 2.4, 6.0, Pal::Gold + 3);
        a.Box(7, 3, 7, 12, Pal::Gold + 5);
    } else {
        a.Disc(7.5, 7.5, 6.0, Pal::Gold + 3);
        // The lighter disc sits slightly to the top left of the first, which leaves the rim
        // thicker at the bottom right.
        a.Disc(7.3, 7.3, 4.8, Pal::Gold + 5);
        a.Disc(7.5, 7.5, 3.9, Pal::Gold + 4);
        a.Box(7, 4, 8, 11, Pal::Gold + 2);
        a.Box(6, 4, 6, 11, Pal::Gold + 6);
        a.Dot(4, 4, Pal::Gold + 7);
        a.Dot(3, 6, Pal::Gold + 7);
    }
    a.Outline(Pal::Gold + 0);
}

void Gem(TChipArea a, int ramp)
{
    // The whole silhouette goes down first in the middle shade. The facets after it leave that
    // shade visible only at the lower left and lower right; moving a corner means moving it in
    // each polygon that shares it.
    Polygon(a, {{4.5, 2.5}, {10.5, 2.5}, {14.5, 6.5}, {7.5, 14.5}, {0.5, 6.5}}, uint8_t(ramp + 3));
    Polygon(a, {{4.5, 2.5}, {10.5, 2.5}, {11.5, 6.5}, {3.5, 6.5}}, uint8_t(ramp + 5));
    Polygon(a, {{4.5, 2.5}, {3.5, 6.5}, {0.5, 6.5}}, uint8_t(ramp + 4));
    Polygon(a, {{10.5, 2.5}, {14.5, 6.5}, {11.5, 6.5}}, uint8_t(ramp + 2));
    Polygon(a, {{3.5, 6.5}, {11.5, 6.5}, {7.5, 14.5}}, uint8_t(ramp + 4));
    // Covers the right half of the lower facet just drawn, splitting it into a lit and a shaded
    // side along x = 7.5.
    Polygon(a, {{7.5, 6.5}, {11.5, 6.5}, {7.5, 14.5}}, uint8_t(ramp + 2));
    a.Dot(5, 4, Pal::White);
    a.Dot(6, 4, Pal::White);
    a.Dot(5, 5, Pal::White);
    a.Outline(Pal::Ink);
}

void Heart(TChipArea a)
{
    a.Disc(4.8, 5.8, 3.4, Pal::Red + 3);
    a.Disc(10.2, 5.8, 3.4, Pal::Red + 3);
    // The triangle's upper corners lie at the outer edges of the discs: 4.8 - 3.4 = 1.4 and 10.2 +
    // 3.4 = 13.6. Change one and the sides get a step.
    Polygon(a, {{1.4, 6.5}, {13.6, 6.5}, {7.5, 13.8}}, Pal::Red + 3);
    a.Box(9, 9, 11, 9, Pal::Red + 2);
    a.Box(8, 10, 10, 10, Pal::Red + 2);
    a.Box(3, 4, 4, 5, Pal::Red + 5);
    a.Dot(3, 4, Pal::Red + 6);
    a.Outline(Pal::Ink);
}

void Star(TChipArea a)
{
    std::vector<std::pair<double, double>> corners;
    // Ten corners 36 degrees apart, alternately on the outer and the inner radius. The first
    // points straight up because y grows downwards: (7.5, 8.2 - 7.2), that is (7.5, 1.0).
    for (int k = 0; k < 10; ++k) {
        const double angle = -Pi / 2 + k * Pi / 5;
        const double r = k % 2 == 0 ? 7.2 : 3.0;
        corners.emplace_back(7.5 + r * std::cos(angle), 8.2 + r * std::sin(angle));
    }
    Polygon(a, corners, Pal::Gold + 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (a.At(x, y) == Pal::Gold + 4 && x + y < 13)
                a.Dot(x, y, Pal::Gold + 6);
    a.Box(6, 7, 6, 8, Pal::Ink);
    a.Box(9, 7, 9, 8, Pal::Ink);
    a.Outline(Pal::Gold + 0);
}

void Key(TChipArea a)
{
    a.Disc(4.5, 7.5, 3.6, Pal::Gold + 4);
    a.Disc(4.2, 7.2, 2.6, Pal::Gold + 6);
    // Painting Clear over both discs turns them into a ring that the stage shows through.
    a.Disc(4.5, 7.5, 1.6, Pal::Clear);
    a.Box(8, 7, 14, 8, Pal::Gold + 4);
    a.Box(8, 7, 14, 7, Pal::Gold + 6);
    a.Box(11, 9, 11, 10, Pal::Gold + 3);
    a.Box(13, 9, 13, 11, Pal::Gold + 3);
    a.Outline(Pal::Ink);
}

void Potion(TChipArea a)
{
    a.Disc(7.5, 10.0, 4.6, Pal::Snow + 5);
    // Turns the glass from row 9 down into liquid, with a lighter surface in row 9. Only pixels in
    // the flask's own colour change, so the liquid takes the shape of the disc.
    for (int y = 9; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (a.At(x, y) == Pal::Snow + 5)
                a.Dot(x, y, y == 9 ? Pal::Violet + 5 : Pal::Violet + 3);
    a.Box(6, 3, 9, 6, Pal::Snow + 4);
    a.Box(6, 1, 9, 2, Pal::Wood + 3);
    a.Box(5, 8, 5, 9, Pal::White);
    a.Dot(6, 7, Pal::White);
    a.Outline(Pal::Ink);
}

void StandingTorch(TChipArea a)
{
    // The flame is built from the outside in, red, gold, then pale gold, each smaller shape over
    // the one before.
    a.Disc(7.5, 5.2, 3.0, Pal::Red + 4);
    Polygon(a, {{5.0, 4.0}, {7.5, -0.5}, {10.0, 4.0}}, Pal::Red + 4);
    a.Disc(7.5, 5.5, 2.0, Pal::Gold + 4);
    a.Box(7, 2, 8, 4, Pal::Gold + 4);
    a.Box(7, 5, 8, 6, Pal::Gold + 7);
    a.Box(7, 8, 8, 15, Pal::Wood + 2);
    a.Box(7, 8, 7, 15, Pal::Wood + 3);
    a.Box(6, 8, 9, 9, Pal::Earth + 1);
    a.Outline(Pal::Ink);
}

void Flag(TChipArea a, bool top)
{
    // Under the knob the pole starts at row 3; a plain piece fills the chip, so several can be
    // stacked.
    a.Box(7, top ? 3 : 0, 8, 15, Pal::Grey4);
    a.Box(7, top ? 3 : 0, 7, 15, Pal::Grey5);
    if (top) {
        LitDisc(a, 7.5, 2.0, 1.8, Pal::Gold, 4);
        Polygon(a, {{9.0, 3.5}, {15.5, 6.5}, {9.0, 9.5}}, Pal::Red + 4);
        Polygon(a, {{9.0, 6.5}, {15.5, 6.5}, {9.0, 9.5}}, Pal::Red + 3);
    }
    a.Outline(Pal::Ink);
}

// Shade across a pipe's width: a bright stripe on the left, darkening to the right.
uint8_t PipeShade(int x, int left, int right)
{
    // Needs right > left, as equal limits would divide by zero. With limits 3 and 28, x = 9 gives
    // 6 / 25 = 0.24, the brightest stripe, Green + 6.
    const double t = double(x - left) / double(right - left);
    return t < 0.08 ? Pal::Green + 3 : t < 0.2 ? Pal::Green + 5 : t < 0.3 ? Pal::Green + 6 : t < 0.65 ? Pal::Green + 4
         : t < 0.85 ? Pal::Green + 3 : Pal::Green + 2;
}

// A pipe two chips wide: its rim and a length of it.
void Pipe(TChipArea top, TChipArea body)
{
    // Both pieces use the same columns and limits, so the stripes run on from the top chip into
    // the body.
    for (int x = 3; x <= 28; ++x) {
        top.Box(x, 9, x, 15, PipeShade(x, 3, 28));
        body.Box(x, 0, x, 15, PipeShade(x, 3, 28));
    }
    for (int x = 1; x <= 30; ++x)
        top.Box(x, 2, x, 8, PipeShade(x, 1, 30));
    top.Box(1, 8, 30, 8, Pal::Green + 1);
    top.Box(3, 9, 28, 9, Pal::Green + 1);
    top.Box(1, 2, 30, 2, Pal::Green + 6);
    top.Outline(Pal::Ink);
    body.Outline(Pal::Ink);
}

void Spikes(TChipArea a, bool up)
{
    // Mirrors a row for spikes that hang: the base at 12.5 becomes 2.5 and the tip at 2.5 becomes
    // 12.5. Plain y keeps them upright.
    const auto flip = [up](double y) { return up ? y : 15.0 - y; };
    for (int k = 0; k < 4; ++k) {
        // Each spike covers four columns, 4k to 4k + 3, so four of them fill the chip and rows of
        // spikes join. The second polygon brightens the left half.
        const double x0 = 4 * k - 0.5, tip = 4 * k + 1.5;
        Polygon(a, {{x0, flip(12.5)}, {tip, flip(2.5)}, {x0 + 4, flip(12.5)}}, Pal::Stone + 4);
        Polygon(a, {{x0, flip(12.5)}, {tip, flip(2.5)}, {tip, flip(12.5)}}, Pal::Stone + 6);
    }
    const int plate = up ? 13 : 0;
    a.Box(0, plate, 15, plate + 2, Pal::Stone + 3);
    // The light row of the plate is the one next to the spikes: row 13 when they stand, row 2 when
    // they hang.
    a.Box(0, up ? plate : plate + 2, 15, up ? plate : plate + 2, Pal::Stone + 5);
    a.Outline(Pal::Ink);
}

void Spring(TChipArea a)
{
    a.Box(2, 13, 13, 15, Pal::Grey2);
    a.Box(2, 13, 13, 13, Pal::Grey4);
    for (int i = 0; i < 4; ++i) {
        // Coils climb two rows at a time, y = 11, 9, 7, 5. The last reaches row 4, where the red
        // plate drawn afterwards covers its end.
        const int y = 11 - 2 * i;
        a.Line(4, y + 1, 11, y, Pal::Grey4);
        a.Line(4, y, 11, y - 1, Pal::Grey5);
    }
    a.Box(1, 2, 14, 4, Pal::Red + 3);
    a.Box(1, 2, 14, 2, Pal::Red + 5);
    a.Outline(Pal::Ink);
}

void CloudPlatform(TChipArea a)
{
    a.Box(1, 10, 14, 13, Pal::Cloud);
    for (const auto& [x, y, r] : TItems<double, double, double>{{3, 10, 3.5}, {8, 8, 4.5}, {12.5, 10, 3.5}})
        a.Disc(x, y, r, Pal::Cloud);
    // Shades the underside. The test for Cloud leaves transparent pixels beside the puffs
    // untouched.
    for (int y = 12; y <= 13; ++y)
        for (int x = 0; x < 16; ++x)
            if (a.At(x, y) == Pal::Cloud)
                a.Dot(x, y, Pal::CloudShade);
    a.Outline(Pal::CloudEdge);
}

void MetalPlatform(TChipArea a)
{
    a.Box(0, 2, 15, 6, Pal::Grey4);
    a.Box(0, 2, 15, 2, Pal::White);
    a.Box(0, 6, 15, 6, Pal::Grey2);
    for (const int x : {3, 12})
        a.Dot(x, 4, Pal::Grey2);
    a.Outline(Pal::Ink);
}

void Chest(TChipArea a)
{
    a.Box(2, 7, 13, 14, Pal::Wood + 3);
    a.Box(2, 3, 13, 6, Pal::Wood + 4);
    a.Box(3, 2, 12, 2, Pal::Wood + 4);
    // The seam of the lid is drawn before the gold bands, so that they run across it; the lock
    // then covers both.
    a.Box(2, 6, 13, 6, Pal::Wood + 1);
    for (const int x : {4, 11})
        a.Box(x, 2, x, 14, Pal::Gold + 3);
    a.Box(6, 5, 9, 9, Pal::Gold + 5);
    a.Box(7, 7, 8, 8, Pal::Ink);
    a.Outline(Pal::Ink);
}

void Lantern(TChipArea a)
{
    a.Box(7, 0, 8, 2, Pal::Grey2);
    a.Box(5, 3, 10, 4, Pal::Grey1);
    a.Box(5, 5, 10, 11, Pal::Gold + 6);
    a.Box(7, 7, 8, 9, Pal::Gold + 4);
    a.Box(5, 5, 5, 11, Pal::Grey1);
    a.Box(10, 5, 10, 11, Pal::Grey1);
    a.Box(5, 12, 10, 13, Pal::Grey1);
    a.Outline(Pal::Ink);
}

// Has no outline, unlike most shapes here: a dark edge would turn the light into a solid thing.
void Sparkle(TChipArea a)
{
    a.Box(7, 2, 8, 13, Pal::Gold + 6);
    a.Box(2, 7, 13, 8, Pal::Gold + 6);
    a.Box(7, 5, 8, 10, Pal::White);
    a.Box(5, 7, 10, 8, Pal::White);
    for (const auto& [x, y] : TItems<int, int>{{3, 3}, {12, 12}, {12, 3}})
        a.Dot(x, y, Pal::Gold + 7);
}

void Bubble(TChipArea a)
{
    a.Disc(7.5, 7.5, 6.2, Pal::Water + 5);
    // Clearing a smaller disc leaves a thin ring with the stage visible inside. There is no
    // outline either.
    a.Disc(7.5, 7.5, 5.0, Pal::Clear);
    a.Box(4, 4, 5, 4, Pal::White);
    a.Dot(4, 5, Pal::White);
}

void Skull(TChipArea a)
{
    a.Disc(7.5, 6.5, 5.5, Pal::Grey5);
    a.Box(5, 10, 10, 13, Pal::Grey5);
    a.Box(5, 12, 10, 13, Pal::Grey4);
    a.Ellipse(5.0, 7.0, 1.5, 1.8, Pal::Ink);
    a.Ellipse(10.0, 7.0, 1.5, 1.8, Pal::Ink);
    a.Box(7, 9, 8, 10, Pal::Grey2);
    for (const int x : {6, 8})
        a.Box(x, 12, x, 13, Pal::Grey2);
    a.Outline(Pal::Ink);
}

void Bomb(TChipArea a)
{
    LitDisc(a, 7.0, 9.0, 5.5, Pal::Night, 2);
    a.Box(9, 3, 10, 4, Pal::Grey2);
    a.Line(11, 3, 12, 1, Pal::Earth + 4);
    a.Outline(Pal::Ink);
    // The spark follows the outline on purpose, so it gets no dark edge and replaces any outline
    // pixel at the end of the fuse.
    a.Dot(13, 0, Pal::Gold + 6);
    a.Dot(13, 1, Pal::Red + 4);
}

void Web(TChipArea a)
{
    for (const auto& [x, y] : TItems<int, int>{{15, 15}, {15, 6}, {6, 15}, {15, 0}, {0, 15}})
        a.Line(0, 0, x, y, Pal::Grey5);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (const double r : {5.0, 9.5, 14.0})
                if (std::abs(std::hypot(x, y) - r) < 0.5)
                    a.Dot(x, y, Pal::Grey4);
}

void OneUp(TChipArea a)
{
    // Mushroom has already outlined the shape, so the eyes must stay inside the stem, columns 5 to
    // 10.
    Mushroom(a, Pal::Green, 3, true);
    a.Box(6, 10, 6, 12, Pal::Ink);
    a.Box(9, 10, 9, 12, Pal::Ink);
}

void Shield(TChipArea a)
{
    Polygon(a, {{2.5, 1.5}, {13.5, 1.5}, {13.5, 8.0}, {7.5, 14.5}, {1.5, 8.0}, {1.5, 1.5}}, Pal::Stone + 5);
    // The inner shape is about one pixel smaller all round and leaves the first as a rim.
    Polygon(a, {{3.5, 2.5}, {12.5, 2.5}, {12.5, 7.5}, {7.5, 13.0}, {2.5, 7.5}, {2.5, 2.5}}, Pal::Water + 3);
    a.Box(7, 3, 8, 11, Pal::Gold + 5);
    a.Box(4, 5, 11, 6, Pal::Gold + 5);
    a.Outline(Pal::Ink);
}

void Hero(TChipArea a)
{
    // Letters and colours are matched by position: R takes the first entry, S the second, and so
    // on to E. A new letter needs a colour at the same place in the list. Dots aren't in the key
    // and stay transparent.
    a.Pattern(0, 0,
              {"................",
               "......RRRR......",
               ".....RRRRRR.....",
               ".....RRRRRRRR...",
               ".....SSSSSS.....",
               ".....SKSSKS.....",
               ".....SSSSSS.....",
               "......SSSS......",
               ".....BBBBBB.....",
               "....SBBWBBBS....",
               "....SBBBBBBS....",
               ".....BBBBBB.....",
               ".....PP..PP.....",
               ".....PP..PP.....",
               "....EEE..EEE....",
               "................"},
              "RSKBWPE",
              {Pal::Red + 3, Pal::Sand + 5, Pal::Ink, Pal::Water + 4, Pal::Gold + 5, Pal::Water + 2, Pal::Earth + 2});
    a.Outline(Pal::Ink);
}

void Slime(TChipArea a)
{
    for (int y = 5; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
            // Upper part of an ellipse centred on row 14.5; ending the loop at row 14 gives the
            // slime a flat base.
            const double u = (x - 7.5) / 7.0, v = (y - 14.5) / 9.5;
            if (u * u + v * v <= 1.0)
                a.Dot(x, y, uint8_t(Pal::Green + 4 + BallShade(x - 7.5, y - 11.0, 7.0)));
        }
    for (const int x : {5, 9}) {
        a.Box(x, 8, x + 1, 10, Pal::White);
        a.Box(x + 1, 9, x + 1, 10, Pal::Ink);
    }
    a.Box(4, 6, 5, 6, Pal::Green + 7);
    a.Outline(Pal::Ink);
}

void Bat(TChipArea a)
{
    Polygon(a, {{7.0, 6.0}, {0.5, 3.5}, {1.5, 8.5}, {3.5, 7.5}, {4.5, 10.0}, {7.0, 9.0}}, Pal::Violet + 1);
    // The second wing mirrors the first: for each corner the two x values add up to 15. Change
    // both together.
    Polygon(a, {{8.0, 6.0}, {14.5, 3.5}, {13.5, 8.5}, {11.5, 7.5}, {10.5, 10.0}, {8.0, 9.0}}, Pal::Violet + 1);
    a.Disc(7.5, 8.0, 3.0, Pal::Violet + 2);
    a.Box(5, 4, 5, 5, Pal::Violet + 2);
    a.Box(10, 4, 10, 5, Pal::Violet + 2);
    a.Dot(6, 7, Pal::Red + 5);
    a.Dot(9, 7, Pal::Red + 5);
    a.Outline(Pal::Ink);
}

void Fish(TChipArea a)
{
    Polygon(a, {{10.5, 8.0}, {15.0, 4.0}, {15.0, 12.0}}, Pal::Gold + 2);
    a.Ellipse(7.0, 8.0, 5.5, 3.8, Pal::Gold + 3);
    a.Ellipse(6.5, 9.5, 4.0, 1.8, Pal::Gold + 5);
    Polygon(a, {{5.0, 4.5}, {8.5, 2.0}, {9.0, 5.0}}, Pal::Gold + 2);
    a.Dot(4, 7, Pal::White);
    a.Dot(4, 8, Pal::Ink);
    a.Outline(Pal::Ink);
}

void Ghost(TChipArea a)
{
    a.Disc(7.5, 7.0, 5.5, Pal::Snow + 6);
    for (int x = 2; x <= 13; ++x)
        a.Box(x, 7, x, x % 4 < 2 ? 14 : 13, Pal::Snow + 6);
    for (int y = 0; y < 16; ++y)
        for (int x = 9; x < 16; ++x)
            if (a.At(x, y) == Pal::Snow + 6 && x + y / 2 > 13)
                a.Dot(x, y, Pal::Snow + 4);
    a.Ellipse(5.5, 6.5, 1.0, 1.6, Pal::Ink);
    a.Ellipse(9.5, 6.5, 1.0, 1.6, Pal::Ink);
    a.Box(7, 10, 8, 10, Pal::Ink);
    a.Outline(Pal::Snow + 0);
}

} // namespace

// Hands every shape its own block of the sheet. No shape reads another's block, so the order of
// the calls doesn't matter, but each block must be as large as the coordinates its function uses.
void DrawObjects(TBitmap& sheet)
{
    // Blocks go to the functions by value and still paint the sheet itself. One chip is the
    // default size.
    const auto area = [&](int chip, int columns = 1, int rows = 1) { return TChipArea(sheet, chip, columns, rows); };

    Tree(area(Chip::TreeTopLeft, 2, 2), area(Chip::TreeTrunkLeft, 2, 1));
    Pine(area(Chip::PineTop, 1, 3));
    Bush(area(Chip::BushLeft, 3, 1));
    SmallBush(area(Chip::SmallBush));
    TallGrass(area(Chip::TallGrass));
    Flower(area(Chip::FlowerRed), Pal::Red, 3, Pal::Gold + 5);
    Flower(area(Chip::FlowerYellow), Pal::Gold, 4, Pal::Earth + 3);
    Flower(area(Chip::FlowerBlue), Pal::Water, 4, Pal::White);
    Mushroom(area(Chip::MushroomRed), Pal::Red, 3, true);
    Mushroom(area(105), Pal::Earth, 4, false);
    Rock(area(Chip::Rock));
    Stump(area(107));
    Cactus(area(108), true);
    Reeds(area(109));
    Vine(area(110));
    Sapling(area(111));

    Cactus(area(118), false);
    Fence(area(Chip::FenceLeft), false, true);
    Fence(area(Chip::Fence), true, true);
    Fence(area(Chip::FenceRight), true, false);
    Ladder(area(Chip::Ladder));
    Sign(area(Chip::Sign), false);
    Sign(area(Chip::ArrowSign), true);
    Rope(area(125));
    Chain(area(126));
    Bridge(area(Chip::Bridge));

    Coin(area(Chip::Coin), false);
    Coin(area(132), true);
    Gem(area(Chip::GemRed), Pal::Red);
    Gem(area(Chip::GemBlue), Pal::Water);
    Gem(area(135), Pal::Green);
    Gem(area(136), Pal::Violet);
    Heart(area(Chip::Heart));
    Star(area(Chip::Star));
    Key(area(139));
    Potion(area(140));
    StandingTorch(area(141));
    Flag(area(Chip::FlagTop), true);
    Flag(area(Chip::FlagPole), false);

    Pipe(area(Chip::PipeTopLeft, 2, 1), area(Chip::PipeLeft, 2, 1));
    Spikes(area(Chip::SpikesUp), true);
    Spikes(area(147), false);
    Spring(area(148));
    CloudPlatform(area(Chip::CloudPlatform));
    MetalPlatform(area(150));
    Chest(area(151));
    Lantern(area(152));
    Sparkle(area(153));
    Bubble(area(154));
    Skull(area(155));
    Bomb(area(156));
    Web(area(157));
    OneUp(area(158));
    Shield(area(159));

    Hero(area(162));
    Slime(area(163));
    Bat(area(164));
    Fish(area(165));
    Ghost(area(166));
}
