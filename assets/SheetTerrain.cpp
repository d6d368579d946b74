// Rows 0 to 3 of the sample sheet: ground, walls, liquids and blocks. Every chip here is
// opaque; where sky shows above a surface it is the backdrop index, so the chip blends into
// an empty view.
#include "assets/Assets.h"
#include "assets/Palette.h"
#include "assets/SheetParts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Paints sixty-four chips of 16 x 16 pixels into the sheet, one painter call per chip number.
// DrawTerrain wraps each number in a TChipArea, and the painters work in coordinates from 0 to 15
// inside it. They paint from back to front: a base texture or bevel first, then shadows, then lit
// detail, so the order of statements within a painter decides what stays visible. Colours are
// palette ramps plus an offset, a higher offset being a lighter shade. Patterns that must run on
// into a neighbouring chip use periods that divide 16. Irregular detail comes from Noise with
// constant arguments, not from any state kept here.
constexpr double Pi = 3.14159265358979;

// Lower edge of the grass in column x; it repeats every chip.
int GrassDepth(int x)
{
    static constexpr int depth[16] = {6, 7, 8, 8, 7, 6, 6, 7, 8, 9, 8, 7, 6, 6, 7, 7};
    // The mask wraps x to 0..15, so x = 16 reads the same entry as x = 0.
    return depth[x & 15];
}

// A surface that rises and falls twice a chip, for water and lava.
int Wave(int x, int level)
{
    // The sine has a period of 8 columns, so it closes at the chip's edge and neighbouring chips
    // join. Rounding 1.4 times the sine gives -1, 0 or 1: for level 4 the result is 3 to 5.
    return level + int(std::lround(1.4 * std::sin(x * Pi / 4)));
}

// Darkens the two outermost columns on the chosen sides, from row fromY to the bottom, the darker
// shade outermost. Callers use it where the ground ends and has no neighbour to run on into.
void SideEdges(TChipArea a, bool left, bool right, int fromY, uint8_t dark, uint8_t shade)
{
    if (left) {
        a.Box(0, fromY, 0, 15, dark);
        a.Box(1, fromY, 1, 15, shade);
    }
    if (right) {
        a.Box(15, fromY, 15, 15, dark);
        a.Box(14, fromY, 14, 15, shade);
    }
}

void GrassTop(TChipArea a, bool left, bool right)
{
    // GrassTop, Dirt, Slope, FloatBottom and the other ground painters pass the same argument 1
    // here; change them together, or the soil may no longer match between chips.
    DirtTexture(a, 1);
    a.Box(0, 0, 15, 1, Pal::Backdrop);
    for (int x = 0; x < 16; ++x) {
        const int depth = GrassDepth(x);
        a.Dot(x, 2, Pal::Green + 6);
        a.Box(x, 3, x, 4, Pal::Green + 5);
        // The depths run from 6 to 9, so this box is at least one row high. A table entry below 6
        // would turn its ends round.
        a.Box(x, 5, x, depth - 1, Pal::Green + 4);
        a.Dot(x, depth, Pal::Green + 2);
        a.Dot(x, depth + 1, Pal::Earth + 1);
        // About a third of the columns get a darker fleck in rows 4 to 6. Where the depth is 6, a
        // fleck in row 6 replaces the dark edge pixel.
        if (Noise(x, 0, 7) % 3 == 0)
            a.Dot(x, 4 + int(Noise(x, 1, 7) % 3), Pal::Green + 3);
    }
    for (int x : {1, 5, 9, 13})
        a.Dot(x, 1, Pal::Green + 5);
    // Two of the blades are two pixels high and reach row 0; the others stop at row 1.
    for (int x : {3, 11}) {
        a.Dot(x, 1, Pal::Green + 5);
        a.Dot(x, 0, Pal::Green + 6);
    }
    // Starts at row 9 because the grass and its dark outline end by row 8 in columns 0, 1, 14 and
    // 15.
    SideEdges(a, left, right, 9, Pal::Earth + 1, Pal::Earth + 2);
    // The grass rounds off over the ground's ends.
    for (const int x : {left ? 0 : -1, right ? 15 : -1}) {
        // -1 marks an end that is not wanted. Both ends can be rounded in one call, which makes a
        // piece of ground one chip wide.
        if (x < 0)
            continue;
        const int inner = x == 0 ? 1 : 14;
        a.Box(x, 0, x, 3, Pal::Backdrop);
        // Also removes the blade drawn earlier at column 1, so this must come after the blades.
        a.Box(inner, 0, inner, 1, Pal::Backdrop);
        a.Dot(inner, 2, Pal::Green + 2);
        a.Box(x, 4, x, 8, Pal::Green + 2);
        a.Dot(x, 9, Pal::Earth + 1);
    }
}

void Dirt(TChipArea a, bool left, bool right)
{
    DirtTexture(a, 1);
    SideEdges(a, left, right, 0, Pal::Earth + 1, Pal::Earth + 2);
}

void DirtStones(TChipArea a)
{
    DirtTexture(a, 1);
    for (const auto& [x, y, r] : TItems<double, double, double>{{4.0, 5.0, 2.6}, {11.0, 10.0, 3.0}, {4.5, 12.5, 1.8}}) {
        // The dark disc goes first and the stone covers most of it. Towards the upper left it ends
        // about 0.25 pixels inside the stone's edge, so a rim shows only below and to the right.
        a.Disc(x + 0.6, y + 0.6, r + 0.6, Pal::Earth + 1);
        LitDisc(a, x, y, r, Pal::Stone, 4);
    }
}

void DirtRoots(TChipArea a)
{
    DirtTexture(a, 1);
    // Each entry is one segment; a root forks where segments share a point, as at (5, 6). Roots
    // enter from the top edge at columns 3 and 12, and one leaves by the bottom at column 11.
    for (const auto& [x0, y0, x1, y1] :
         TItems<int, int, int, int>{{3, 0, 5, 6}, {5, 6, 4, 11}, {5, 6, 10, 9}, {10, 9, 11, 15}, {12, 0, 11, 5}, {11, 5, 14, 8}}) {
        // The light line one pixel to the right is drawn first, so the root itself stays whole
        // where the two overlap.
        a.Line(x0 + 1, y0, x1 + 1, y1, Pal::Earth + 5);
        a.Line(x0, y0, x1, y1, Pal::Wood + 1);
    }
}

// The underside of a floating piece of ground, ragged over the sky.
void FloatBottom(TChipArea a, bool left, bool right)
{
    static constexpr int bottom[16] = {11, 12, 12, 11, 10, 10, 11, 12, 13, 12, 11, 10, 10, 11, 11, 12};
    DirtTexture(a, 1);
    for (int x = 0; x < 16; ++x) {
        // The last row of ground in this column. At an open end it is raised by 3, 2 and 1 rows
        // over the outer three columns: with left set, column 0 ends at 11 - 3 = 8 instead of 11.
        int b = bottom[x];
        if (left && x < 3)
            b -= 3 - x;
        if (right && x > 12)
            b -= x - 12;
        a.Box(x, b + 1, x, 15, Pal::Backdrop);
        a.Dot(x, b, Pal::Earth + 1);
        a.Dot(x, b - 1, Pal::Earth + 2);
    }
    // Roots hanging below.
    a.Box(5, 11, 5, 13, Pal::Earth + 1);
    // Continues the root of column 5 one step sideways. The roots start at row 11 because the
    // ground in columns 5 and 12 ends at row 10, and they come after the loop, which would
    // otherwise clear them to backdrop.
    a.Dot(6, 14, Pal::Earth + 1);
    a.Box(12, 11, 12, 12, Pal::Earth + 1);
    // Row 8 is where column 0 ends after its corner is raised. Column 15 ends at 12 - 3 = 9, and
    // the loop has already made that last pixel dark.
    if (left)
        a.Box(0, 0, 0, 8, Pal::Earth + 1);
    if (right)
        a.Box(15, 0, 15, 8, Pal::Earth + 1);
}

// Ground rising to the right (up) or to the left, grass along the slope.
void Slope(TChipArea a, bool up)
{
    DirtTexture(a, 1);
    for (int x = 0; x < 16; ++x) {
        // The first row of grass in this column. Rising to the right, it is 17 at x = 0, so that
        // column is all backdrop, and 2 at x = 15, the row in which GrassTop starts its lightest
        // green. The other direction is the mirror image.
        const int surface = 17 - (up ? x : 15 - x);
        for (int y = 0; y < 16; ++y) {
            // Rows below the surface. For x = 10 on a rising slope the surface is 7: grass fills
            // rows 7 to 11, row 12 is the dark outline and rows 13 to 15 keep the dirt texture,
            // since no case covers a depth above 5.
            const int depth = y - surface;
            if (depth < 0)
                a.Dot(x, y, Pal::Backdrop);
            else if (depth == 0)
                a.Dot(x, y, Pal::Green + 6);
            else if (depth <= 2)
                a.Dot(x, y, Pal::Green + 5);
            else if (depth == 3)
                a.Dot(x, y, Pal::Green + 4);
            else if (depth == 4)
                a.Dot(x, y, Pal::Green + 2);
            else if (depth == 5)
                a.Dot(x, y, Pal::Earth + 1);
        }
    }
}

void SandFill(TChipArea a, int top)
{
    // About one grain in seventeen is darker. Rows above top are left as they were.
    for (int y = top; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            a.Dot(x, y, Noise(x, y, 22) % 17 == 0 ? Pal::Sand + 2 : Pal::Sand + 4);
    for (const int row : {7, 12}) {
        // A ripple swings one row either way and has a light line above it, so it reaches up to
        // row - 2. The test keeps that below the surface row: with top = 5 the ripple at 7 is
        // skipped and the one at 12 is drawn.
        if (row < top + 3)
            continue;
        for (int x = 0; x < 16; ++x) {
            // One full wave per chip, so ripples meet at the edges. Adding row to x shifts the two
            // ripples against each other.
            const int y = row + int(std::lround(std::sin((x + row) * Pi / 8)));
            a.Dot(x, y, Pal::Sand + 3);
            a.Dot(x, y - 1, Pal::Sand + 5);
        }
    }
}

void SandTop(TChipArea a)
{
    a.Fill(Pal::Backdrop);
    SandFill(a, 0);
    for (int x = 0; x < 16; ++x) {
        // One wave per chip between rows 2 and 4. The backdrop and the two light rows are painted
        // over the finished sand, so the surface hides whatever lies under it.
        const int top = 3 + int(std::lround(1.2 * std::sin(x * Pi / 8)));
        a.Box(x, 0, x, top - 1, Pal::Backdrop);
        a.Dot(x, top, Pal::Sand + 6);
        a.Dot(x, top + 1, Pal::Sand + 5);
    }
}

void SnowTop(TChipArea a)
{
    // Last row of snow in each column. Both end columns hold 6, so the edge joins when chips are
    // laid side by side. The rows below use depth - 2, so entries must stay at 5 or more.
    static constexpr int depth[16] = {6, 7, 6, 6, 8, 9, 7, 6, 6, 7, 6, 6, 7, 10, 8, 6};
    DirtTexture(a, 1);
    a.Box(0, 0, 15, 1, Pal::Backdrop);
    for (int x = 0; x < 16; ++x) {
        a.Dot(x, 2, Pal::Snow + 7);
        a.Box(x, 3, x, depth[x] - 2, Pal::Snow + 5);
        a.Dot(x, depth[x] - 1, Pal::Snow + 3);
        a.Dot(x, depth[x], Pal::Snow + 1);
    }
    a.Dot(4, 3, Pal::White);
    a.Dot(11, 4, Pal::White);
}

// Water or lava: a body of one ramp with a few streaks of lighter and darker shades.
void LiquidBody(TChipArea a, int ramp, int base)
{
    // The streaks go one shade either side of base, so base needs a shade below and above it in
    // the ramp. The sums are int and are cast back to a palette index.
    a.Fill(uint8_t(ramp + base));
    a.Box(2, 3, 5, 3, uint8_t(ramp + base + 1));
    a.Box(9, 7, 13, 7, uint8_t(ramp + base + 1));
    a.Box(4, 11, 6, 11, uint8_t(ramp + base - 1));
    a.Box(11, 13, 14, 13, uint8_t(ramp + base + 1));
    a.Box(0, 9, 1, 9, uint8_t(ramp + base - 1));
}

void WaterTop(TChipArea a)
{
    // The same base as the full water chip, so the body continues below without a step in colour.
    // The streak in row 3 disappears under the surface drawn next.
    LiquidBody(a, Pal::Water, 4);
    for (int x = 0; x < 16; ++x) {
        const int w = Wave(x, 4);
        a.Box(x, 0, x, w - 1, Pal::Backdrop);
        // Three rows step down from shade 7 to 5 and meet the body at 4, following the wave.
        a.Dot(x, w, Pal::Water + 7);
        a.Dot(x, w + 1, Pal::Water + 6);
        a.Dot(x, w + 2, Pal::Water + 5);
    }
}

void BubblingWater(TChipArea a)
{
    LiquidBody(a, Pal::Water, 4);
    for (const auto& [x, y, r] : TItems<double, double, double>{{5.0, 10.0, 2.5}, {10.5, 4.5, 1.8}, {11.0, 12.0, 1.2}}) {
        a.Disc(x, y, r, Pal::Water + 6);
        // The inner disc has the colour of the body and leaves only a ring of the first one. It
        // needs r above 0.9; the smallest bubble leaves an inner radius of 0.3.
        a.Disc(x, y, r - 0.9, Pal::Water + 4);
        // The glint sits up and left of the centre, cut to whole pixels: for x = 5 and r = 2.5,
        // 3.75 becomes column 3.
        a.Dot(int(x - r / 2), int(y - r / 2), Pal::White);
    }
}

void LavaBody(TChipArea a, int base)
{
    a.Fill(uint8_t(Pal::Red + base));
    // Hot spots turn gold from base 3 up and stay red below that, which makes the deeper lava
    // duller. The dot at (4, 10) that follows marks the centre of the first spot.
    for (const auto& [x, y, r] : TItems<double, double, double>{{4.0, 10.0, 1.8}, {11.0, 13.0, 1.5}, {12.5, 5.0, 1.2}, {3.0, 2.0, 1.0}})
        a.Disc(x, y, r, base >= 3 ? Pal::Gold + 3 : Pal::Red + 4);
    a.Dot(4, 10, base >= 3 ? Pal::Gold + 5 : Pal::Gold + 2);
    a.Box(7, 7, 9, 7, uint8_t(Pal::Red + base - 1));
    a.Box(0, 14, 2, 14, uint8_t(Pal::Red + base - 1));
}

void LavaTop(TChipArea a)
{
    LavaBody(a, 3);
    for (int x = 0; x < 16; ++x) {
        // Shifted by 3 columns so that the crests differ from those of the water; the period stays
        // 8, so the edges still meet.
        const int w = Wave(x + 3, 4);
        a.Box(x, 0, x, w - 1, Pal::Backdrop);
        a.Dot(x, w, Pal::Gold + 6);
        a.Dot(x, w + 1, Pal::Gold + 5);
        a.Dot(x, w + 2, Pal::Gold + 4);
        a.Dot(x, w + 3, Pal::Gold + 3);
    }
}

void CastleTop(TChipArea a)
{
    Bricks(a, 8, 4, Pal::Stone + 1, Pal::Stone + 1, Chip::CastleTop);
    // Cutting three columns from each side leaves a merlon ten pixels wide, and two such chips
    // side by side leave a gap of six. Row 6 is then lit as the floor of the gap.
    a.Box(0, 0, 2, 5, Pal::Backdrop);
    a.Box(13, 0, 15, 5, Pal::Backdrop);
    a.Box(3, 0, 12, 0, Pal::Stone + 6);
    a.Box(3, 1, 3, 5, Pal::Stone + 5);
    a.Box(12, 1, 12, 5, Pal::Stone + 2);
    a.Box(0, 6, 2, 6, Pal::Stone + 6);
    a.Box(13, 6, 15, 6, Pal::Stone + 6);
}

// A raised chip whose bottom and right edges are shadowed two pixels deep.
void DeepBevel(TChipArea a, uint8_t light, uint8_t body, uint8_t dark, uint8_t shadow)
{
    // The bevel must come first, since the shadow lines lie just inside its edge and would be
    // covered by its body.
    a.Bevel(0, 0, 15, 15, light, body, dark);
    a.Box(1, 14, 14, 14, shadow);
    a.Box(14, 1, 14, 14, shadow);
}

// A pin two pixels in from each corner of a chip.
void CornerPins(TChipArea a, uint8_t index)
{
    for (const auto& [x, y] : TItems<int, int>{{2, 2}, {13, 2}, {2, 13}, {13, 13}})
        a.Dot(x, y, index);
}

void StoneBlock(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::Stone + 6, Pal::Stone + 4, Pal::Stone + 1);
    a.Box(1, 1, 14, 1, Pal::Stone + 5);
    a.Box(1, 1, 1, 14, Pal::Stone + 5);
    // The dark lines start at 2, so the light ones keep the corner pixels (14, 1) and (1, 14).
    a.Box(2, 14, 14, 14, Pal::Stone + 2);
    a.Box(14, 2, 14, 14, Pal::Stone + 2);
    // Five darker specks in rows and columns 3 to 12, clear of the bevel. Two may land on the same
    // pixel, which leaves fewer.
    for (int k = 0; k < 5; ++k)
        a.Dot(3 + int(Noise(k, 0, 13) % 10), 3 + int(Noise(k, 1, 13) % 10), Pal::Stone + 3);
}

void CrackedStone(TChipArea a)
{
    StoneBlock(a);
    for (const auto& [x0, y0, x1, y1] : TItems<int, int, int, int>{{4, 1, 6, 5}, {6, 5, 5, 9}, {6, 5, 10, 8}, {10, 8, 12, 13}}) {
        a.Line(x0 + 1, y0, x1 + 1, y1, Pal::Stone + 6);
        a.Line(x0, y0, x1, y1, Pal::Stone + 1);
    }
}

void MossyStone(TChipArea a)
{
    static constexpr int moss[16] = {3, 4, 3, 2, 2, 3, 5, 4, 2, 1, 1, 2, 3, 3, 2, 3};
    StoneBlock(a);
    for (int x = 0; x < 16; ++x) {
        // Moss hangs from the top edge by 1 to 5 rows. An entry of 0 would turn the box round, so
        // the table stays at 1 or more.
        a.Box(x, 0, x, moss[x] - 1, Pal::Green + 4);
        a.Dot(x, 0, Pal::Green + 5);
        a.Dot(x, moss[x], Pal::Green + 2);
    }
    // Two strands that go on below the dark edge, which is in row 5 at column 6 and in row 3 at
    // column 12.
    a.Box(6, 6, 6, 8, Pal::Green + 3);
    a.Box(12, 4, 12, 5, Pal::Green + 3);
}

// Cobbles in snow colours, one glinting with ice.
void SnowCobbles(TChipArea a)
{
    Cobbles(a, 4, Pal::Snow, Pal::Snow + 1, 23);
    a.Dot(5, 4, Pal::White);
}

// Takes the upper left pixel of a 2 x 2 rivet, lit from that corner. In Metal the positions 3 and
// 11 therefore leave three pixels free on either side.
void Rivet(TChipArea a, int x, int y)
{
    a.Dot(x, y, Pal::White);
    a.Dot(x + 1, y, Pal::Grey4);
    a.Dot(x, y + 1, Pal::Grey4);
    a.Dot(x + 1, y + 1, Pal::Grey1);
}

void Metal(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::Grey5, Pal::Grey3, Pal::Grey1);
    a.Frame(1, 1, 14, 14, Pal::Grey4);
    a.Box(2, 14, 14, 14, Pal::Grey2);
    a.Box(14, 2, 14, 14, Pal::Grey2);
    for (const auto& [x, y] : TItems<int, int>{{3, 3}, {11, 3}, {3, 11}, {11, 11}})
        Rivet(a, x, y);
}

void WoodPlanks(TChipArea a)
{
    for (int y = 0; y < 16; ++y) {
        const int course = y / 4, row = y % 4;
        // Joints are staggered from course to course: columns 3, 8, 13 and 2, the last being 18
        // wrapped round.
        const int joint = (course * 5 + 3) % 16;
        for (int x = 0; x < 16; ++x) {
            uint8_t c = row == 0 ? Pal::Wood + 5 : row == 3 ? Pal::Wood + 1 : Pal::Wood + 4;
            // Dividing x by 3 makes each darker stretch of grain three pixels long. The dark gap
            // in row 3 is left alone, and the joint test below overrides the grain.
            if (row != 3 && Noise(x / 3, y, 29) % 4 == 0)
                c = Pal::Wood + 3;
            if (x == joint)
                c = Pal::Wood + 1;
            a.Dot(x, y, c);
        }
        // One nail per plank, two columns right of its joint; the wrap keeps it inside the chip.
        if (row == 1)
            a.Dot((joint + 2) % 16, y, Pal::Wood + 0);
    }
}

void Crate(TChipArea a)
{
    a.Fill(Pal::Wood + 1);
    a.Bevel(1, 1, 14, 14, Pal::Wood + 5, Pal::Wood + 4, Pal::Wood + 2);
    // Light and dark change places against the bevel before it, so the panel looks sunk into the
    // frame.
    a.Bevel(3, 3, 12, 12, Pal::Wood + 2, Pal::Wood + 3, Pal::Wood + 5);
    for (int i = 0; i < 10; ++i) {
        // The brace runs from (3, 12) up to (12, 3), with a softer pixel to its right and a dark
        // one above. At the last step these two fall on the frame, at (13, 3) and (12, 2).
        a.Dot(3 + i, 12 - i, Pal::Wood + 5);
        a.Dot(4 + i, 12 - i, Pal::Wood + 4);
        a.Dot(3 + i, 11 - i, Pal::Wood + 2);
    }
    CornerPins(a, Pal::Wood + 0);
}

void Glass(TChipArea a)
{
    a.Fill(Pal::Water + 6);
    a.Frame(0, 0, 15, 15, Pal::Grey2);
    a.Box(1, 14, 14, 14, Pal::Water + 5);
    a.Box(14, 1, 14, 14, Pal::Water + 5);
    a.Line(3, 8, 8, 3, Pal::White);
    a.Line(3, 11, 11, 3, Pal::Water + 7);
    a.Line(8, 12, 12, 8, Pal::Water + 7);
}

void IceBlock(TChipArea a)
{
    DeepBevel(a, Pal::Teal + 7, Pal::Teal + 5, Pal::Teal + 2, Pal::Teal + 4);
    a.Line(3, 9, 9, 3, Pal::Teal + 7);
    a.Line(4, 12, 12, 4, Pal::Teal + 6);
    a.Line(9, 13, 13, 9, Pal::Teal + 4);
}

void Checker(TChipArea a)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Makes four fields of 8 x 8 pixels, two light and two dark. Each has a lighter top
            // and left edge and a darker bottom and right one; where they meet, the lighter wins
            // because it is tested first. Shades stay within 1 to 7.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const int u = x % 8, v = y % 8;
            int shade = light ? 6 : 2;
            if (u == 0 || v == 0)
                shade += 1;
            else if (u == 7 || v == 7)
                shade -= 1;
            a.Dot(x, y, uint8_t(Pal::Stone + shade));
        }
}

void Marble(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::White, Pal::Grey5, Pal::Grey3);
    for (int y = 1; y < 15; ++y) {
        // Two sines of unrelated periods make the vein wander. The sum stays between 1.5 and 10.5,
        // so the vein and its soft right side keep within columns 2 to 12.
        const int x = int(std::lround(6 + 3 * std::sin(y * 0.45) + 1.5 * std::sin(y * 1.3)));
        a.Dot(x, y, Pal::Grey3);
        a.Dot(x + 1, y, Pal::Grey4);
        // A branch leaves the vein from row 8 on, one column further each row: in row 14 the vein
        // is at column 5 and the branch at 5 + 7 = 12.
        if (y > 7)
            a.Dot(x + (y - 7), y, Pal::Grey4);
    }
}

void LogEnd(TChipArea a)
{
    a.Fill(Pal::Wood + 0);
    // The discs must go from large to small, each covering the middle of the one before and
    // leaving a ring. The centre 7.5 lies between pixels 7 and 8, which keeps the rings symmetric.
    a.Disc(7.5, 7.5, 7.6, Pal::Wood + 1);
    a.Disc(7.5, 7.5, 6.4, Pal::Wood + 5);
    a.Disc(7.5, 7.5, 5.2, Pal::Wood + 4);
    a.Disc(7.5, 7.5, 4.2, Pal::Wood + 5);
    a.Disc(7.5, 7.5, 2.9, Pal::Wood + 4);
    a.Disc(7.5, 7.5, 1.6, Pal::Wood + 3);
    a.Line(8, 3, 10, 6, Pal::Wood + 2);
}

void Bookshelf(TChipArea a)
{
    static constexpr uint8_t spines[] = {Pal::Red + 3, Pal::Water + 3, Pal::Green + 3, Pal::Gold + 3,
                                         Pal::Violet + 3, Pal::Teal + 3, Pal::Earth + 4};
    a.Fill(Pal::Wood + 0);
    for (const int shelf : {0, 8}) {
        a.Box(0, shelf + 7, 15, shelf + 7, Pal::Wood + 4);
        int x = 1;
        // Fills one shelf from left to right with books two or three pixels wide and a dark gap of
        // one between them. x grows by at least 3 each time, so the loop ends.
        for (int k = 0; x < 15; ++k) {
            const int width = 2 + int(Noise(k, shelf, 43) % 2);
            const int top = shelf + 1 + int(Noise(k, shelf + 1, 43) % 3);
            const uint8_t colour = spines[Noise(k, shelf + 2, 43) % std::size(spines)];
            // The last book is cut at column 14, which may leave it a single pixel wide, so that
            // column 15 stays free for the side of the case.
            a.Box(x, top, std::min(x + width - 1, 14), shelf + 6, colour);
            a.Box(x, top + 2, std::min(x + width - 1, 14), top + 2, Pal::Gold + 5);
            // Drawn after the gold band, so the lit left edge of the spine runs through it
            // unbroken.
            a.Box(x, top, x, shelf + 6, uint8_t(colour + 1));
            x += width + 1;
        }
    }
    a.Box(0, 0, 0, 15, Pal::Wood + 2);
    a.Box(15, 0, 15, 15, Pal::Wood + 1);
}

void CaveWall(TChipArea a, int seed)
{
    a.Fill(Pal::Night + 2);
    for (int k = 0; k < 6; ++k) {
        const double x = Noise(k, 0, seed) % 16, y = Noise(k, 1, seed) % 16;
        const double r = 1.5 + Noise(k, 2, seed) % 3;
        // Each boulder is also drawn one chip away in every direction, so what crosses an edge
        // comes back in at the opposite one and the wall tiles with itself. For example, a boulder
        // at x = 15 has a copy at -1. All nine copies come before the next boulder, so overlaps
        // agree on both sides.
        for (int dx : {-16, 0, 16})
            for (int dy : {-16, 0, 16})
                LitDisc(a, x + dx, y + dy, r, Pal::Night, 3);
    }
}

void CrystalCave(TChipArea a, int seed)
{
    CaveWall(a, seed);
    for (const auto& [x0, top, x1] : TItems<double, double, double>{{3.5, 5.5, 8.0}, {8.0, 2.5, 13.0}, {10.5, 9.5, 14.5}}) {
        // The apex stands over the middle of the base. The whole triangle is painted dark, then
        // its left half light, then the ridge: for 3.5 to 8.0 the middle is 5.75, so the ridge is
        // in column 5.
        const double mid = (x0 + x1) / 2;
        Polygon(a, {{x0, 15.5}, {mid, top}, {x1, 15.5}}, Pal::Teal + 4);
        Polygon(a, {{x0, 15.5}, {mid, top}, {mid, 15.5}}, Pal::Teal + 6);
        a.Line(int(mid), int(top + 1), int(mid), 15, Pal::Teal + 7);
    }
}

void Pillar(TChipArea a)
{
    // One shade per column, the same in every row, so pillars stack without a seam.
    static constexpr int shade[16] = {1, 3, 5, 6, 5, 3, 5, 6, 6, 5, 3, 4, 5, 4, 3, 1};
    for (int x = 0; x < 16; ++x)
        a.Box(x, 0, x, 15, uint8_t(Pal::Stone + shade[x]));
}

// A raised block with a glyph, drawn with its shadow.
void GlyphBlock(TChipArea a, int ramp, std::initializer_list<const char*> glyph, int gx, int gy)
{
    DeepBevel(a, uint8_t(ramp + 6), uint8_t(ramp + 4), uint8_t(ramp + 1), uint8_t(ramp + 2));
    CornerPins(a, uint8_t(ramp + 1));
    // The shadow goes one pixel down and right and before the white glyph, which would otherwise
    // be partly covered.
    a.Pattern(gx + 1, gy + 1, glyph, "#", {uint8_t(ramp + 1)});
    a.Pattern(gx, gy, glyph, "#", {Pal::White});
}

// A block that has been struck and gave its contents.
void UsedBlock(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::Earth + 5, Pal::Earth + 3, Pal::Earth + 1);
    CornerPins(a, Pal::Earth + 1);
}

void GoldBlock(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::Gold + 7, Pal::Gold + 5, Pal::Gold + 2);
    // Dark at the upper left and light at the lower right, the reverse of the outer bevel, for a
    // sunken panel.
    a.Bevel(2, 2, 13, 13, Pal::Gold + 3, Pal::Gold + 4, Pal::Gold + 6);
    a.Line(4, 9, 9, 4, Pal::White);
    a.Line(5, 9, 9, 5, Pal::Gold + 7);
}

void Girder(TChipArea a)
{
    a.Fill(Pal::Backdrop);
    for (int i = 0; i < 2; ++i) {
        // Two zigzags of eight columns each. The second ends at columns 16 and 17, just past the
        // chip, where the first strut of the next girder chip begins, so the lattice runs on.
        const int x0 = i * 8;
        a.Line(x0, 12, x0 + 4, 3, Pal::Red + 3);
        a.Line(x0 + 1, 12, x0 + 5, 3, Pal::Red + 2);
        a.Line(x0 + 4, 3, x0 + 8, 12, Pal::Red + 3);
        a.Line(x0 + 5, 3, x0 + 9, 12, Pal::Red + 2);
    }
    a.Box(0, 0, 15, 2, Pal::Red + 3);
    a.Box(0, 0, 15, 0, Pal::Red + 5);
    a.Box(0, 13, 15, 15, Pal::Red + 3);
    a.Box(0, 13, 15, 13, Pal::Red + 4);
    a.Box(0, 15, 15, 15, Pal::Red + 1);
    for (int x = 3; x < 16; x += 8) {
        a.Dot(x, 1, Pal::Red + 1);
        a.Dot(x, 14, Pal::Red + 1);
    }
}

void PowerSwitch(TChipArea a, int ramp)
{
    DeepBevel(a, uint8_t(ramp + 5), uint8_t(ramp + 3), uint8_t(ramp + 0), uint8_t(ramp + 1));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 8.5);
            // A ring around (7.5, 8.5), left open at the top: columns 6 to 9 are skipped above row
            // 7, and the upright bar is then drawn into that opening.
            if (d >= 3.2 && d <= 4.6 && !(y < 7 && std::abs(x - 7.5) < 2.5))
                a.Dot(x, y, Pal::White);
        }
    a.Box(7, 3, 8, 8, Pal::White);
}

void Hazard(TChipArea a)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            a.Dot(x, y, ((x + y) / 4) % 2 == 0 ? Pal::Gold + 4 : Pal::Ink);
    a.Frame(0, 0, 15, 15, Pal::Grey2);
}

void Conveyor(TChipArea a)
{
    a.Fill(Pal::Grey1);
    a.Box(0, 0, 15, 3, Pal::Grey2);
    a.Box(0, 0, 15, 0, Pal::Grey3);
    a.Box(0, 13, 15, 15, Pal::Grey2);
    // The marks on the belt and the wheels below are both eight columns apart, so the spacing
    // stays even from one conveyor chip to the next.
    for (int x : {2, 10}) {
        a.Line(x, 1, x + 1, 2, Pal::Gold + 4);
        a.Line(x + 1, 2, x, 3, Pal::Gold + 4);
    }
    for (const double cx : {3.5, 11.5}) {
        a.Disc(cx, 8.5, 3.4, Pal::Grey3);
        a.Disc(cx, 8.5, 2.2, Pal::Grey4);
        a.Disc(cx, 8.5, 0.8, Pal::Grey1);
    }
}

// Corner points of an arrow with its tip at (13.5, 8), symmetric about y = 8, so that ArrowBlock
// can turn it within the 16 x 16 square.
std::vector<std::pair<double, double>> RightArrow()
{
    return {{2.5, 5.5}, {7.5, 5.5}, {7.5, 2.5}, {13.5, 8.0}, {7.5, 13.5}, {7.5, 10.5}, {2.5, 10.5}};
}

void ArrowBlock(TChipArea a, bool up)
{
    a.Bevel(0, 0, 15, 15, Pal::Stone + 6, Pal::Stone + 4, Pal::Stone + 1);
    auto arrow = RightArrow();
    // A quarter turn: (x, y) becomes (y, 16 - x), which takes the tip from (13.5, 8) to (8, 2.5).
    // The pair holds both new values before either is assigned, so the old x is still there for
    // the second.
    if (up)
        for (auto& [x, y] : arrow)
            std::tie(x, y) = std::pair{y, 16.0 - x};
    // Copied after the turn, so the shadow falls down and right for either direction.
    auto shadow = arrow;
    for (auto& [x, y] : shadow) {
        x += 1;
        y += 1;
    }
    Polygon(a, shadow, Pal::Stone + 2);
    Polygon(a, arrow, Pal::Gold + 4);
}

void Spiral(TChipArea a)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double r = std::hypot(x - 7.5, y - 7.5);
            const double turn = std::atan2(y - 7.5, x - 7.5) / (2 * Pi);
            // The arms repeat every 3.2 pixels outwards. The angle jumps by one whole turn at the
            // left, which does not change the fraction tested below, so no seam shows; floor also
            // keeps that fraction in 0..1 when band is negative.
            const double band = r / 3.2 - turn;
            a.Dot(x, y, band - std::floor(band) < 0.5 ? Pal::Violet + 4 : Pal::Violet + 2);
        }
    a.Frame(0, 0, 15, 15, Pal::Violet + 0);
}

void Rainbow(TChipArea a)
{
    static constexpr uint8_t bands[8] = {Pal::Red + 3, Pal::Gold + 3, Pal::Gold + 5, Pal::Green + 4,
                                         Pal::Teal + 4, Pal::Water + 4, Pal::Violet + 3, Pal::Violet + 4};
    for (int y = 0; y < 16; ++y)
        a.Box(0, y, 15, y, bands[y / 2]);
}

void DiamondPlate(TChipArea a)
{
    a.Fill(Pal::Grey3);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int x = 4 * i + 1, y = 4 * j + 1;
            // Two kinds of raised mark alternate like a chessboard. With four cells each way, an
            // even number, the alternation carries on across neighbouring chips.
            if ((i + j) % 2 == 0) {
                a.Dot(x, y + 1, Pal::Grey5);
                a.Dot(x + 1, y, Pal::Grey5);
                a.Dot(x + 1, y + 1, Pal::Grey1);
            } else {
                a.Dot(x, y, Pal::Grey5);
                a.Dot(x + 1, y + 1, Pal::Grey1);
                a.Dot(x + 1, y, Pal::Grey4);
            }
        }
}

void Studs(TChipArea a)
{
    a.Bevel(0, 0, 15, 15, Pal::Water + 5, Pal::Water + 3, Pal::Water + 1);
    for (const auto& [x, y] : TItems<double, double>{{4.0, 4.0}, {11.0, 4.0}, {4.0, 11.0}, {11.0, 11.0}}) {
        // The same radius moved by 0.7 leaves a dark crescent at the lower right once the stud is
        // drawn over it.
        a.Disc(x + 0.7, y + 0.7, 2.3, Pal::Water + 1);
        LitDisc(a, x, y, 2.3, Pal::Water, 4);
    }
}

} // namespace

void DrawTerrain(TBitmap& sheet)
{
    // Chip numbers run sixteen to a row, so row 1 starts at 16 and row 3 at 48.
    const auto area = [&](int chip) { return TChipArea(sheet, chip); };

    // Row 0: surfaces and walls.
    GrassTop(area(Chip::GrassLeft), true, false);
    GrassTop(area(Chip::Grass), false, false);
    GrassTop(area(Chip::GrassRight), false, true);
    // Both ends closed: ground a single chip wide. Chip 19 is the matching dirt to go beneath it.
    GrassTop(area(3), true, true);
    Slope(area(Chip::SlopeUp), true);
    Slope(area(Chip::SlopeDown), false);
    SandTop(area(6));
    SnowTop(area(7));
    WaterTop(area(Chip::WaterTop));
    LavaTop(area(9));
    CastleTop(area(Chip::CastleTop));
    Bricks(area(Chip::Brick), 8, 4, Pal::Red, Pal::Grey4, 11);
    Bricks(area(12), 8, 4, Pal::Sand + 1, Pal::Sand + 0, 12);
    StoneBlock(area(Chip::StoneBlock));
    Cobbles(area(14), 5, Pal::Stone, Pal::Stone + 1, 14);
    Metal(area(15));

    // Row 1: what lies under the surfaces.
    Dirt(area(Chip::DirtLeft), true, false);
    Dirt(area(Chip::Dirt), false, false);
    Dirt(area(Chip::DirtRight), false, true);
    Dirt(area(19), true, true);
    DirtStones(area(Chip::DirtStones));
    DirtRoots(area(Chip::DirtRoots));
    SandFill(area(22), 0);
    SnowCobbles(area(23));
    LiquidBody(area(Chip::Water), Pal::Water, 4);
    LavaBody(area(25), 3);
    Bricks(area(Chip::CastleWall), 8, 4, Pal::Stone + 1, Pal::Stone + 1, 26);
    CrackedStone(area(27));
    MossyStone(area(28));
    WoodPlanks(area(29));
    Crate(area(30));
    Cobbles(area(31), 6, Pal::Night, Pal::Night + 0, 31);

    // Row 2: the underside of floating ground, deep liquids and walls.
    FloatBottom(area(Chip::FloatLeft), true, false);
    FloatBottom(area(Chip::Float), false, false);
    FloatBottom(area(Chip::FloatRight), false, true);
    // Base 3 against 4 for the water above makes it one shade darker; the lava at 37 goes from 3
    // to 2 in the same way.
    LiquidBody(area(Chip::DeepWater), Pal::Water, 3);
    BubblingWater(area(36));
    LavaBody(area(37), 2);
    IceBlock(area(38));
    Glass(area(39));
    Checker(area(40));
    Marble(area(41));
    LogEnd(area(42));
    Bookshelf(area(43));
    CaveWall(area(44), 44);
    CrystalCave(area(45), 45);
    Bricks(area(46), 8, 4, Pal::Night + 1, Pal::Night + 0, 46);
    Pillar(area(47));

    // Row 3: blocks.
    GlyphBlock(area(Chip::Question), Pal::Gold,
               {".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##.."}, 5, 4);
    UsedBlock(area(Chip::Used));
    // The glyph is two columns wide and starts at 7, which centres it in columns 7 and 8.
    GlyphBlock(area(50), Pal::Teal, {"##", "##", "##", "##", "##", "..", "##", "##"}, 7, 4);
    GoldBlock(area(51));
    Girder(area(52));
    PowerSwitch(area(53), Pal::Red);
    PowerSwitch(area(54), Pal::Water);
    Hazard(area(55));
    Conveyor(area(56));
    ArrowBlock(area(57), false);
    ArrowBlock(area(58), true);
    Spiral(area(59));
    Rainbow(area(60));
    DiamondPlate(area(61));
    Studs(area(62));
    // The last place of the row has no block; filling it with the backdrop index makes it look
    // like an empty view.
    area(63).Fill(Pal::Backdrop);
}
