/*
 * Exercises the three drawing routines on small pictures of one-byte pixel indexes and reads the
 * result back through ScanLine, or through ToBmp where the whole picture has to match. Each test
 * starts from a uniform or generated background, so a pixel written in the wrong place differs
 * from its neighbours. DrawChipTrans leaves the destination alone where the source holds 255,
 * while BitBlt copies 255 like any other index. The tests share no state and can run in any order.
 */
#include "Fixtures.h"
#include "platform/Canvas.h"
#include "render/DrawChip.h"

#include <gtest/gtest.h>

namespace {

TBitmap Filled(int w, int h, uint8_t index)
{
    TBitmap b(w, h);
    b.Fill(index);
    return b;
}

} // namespace

TEST(DrawChipTrans, LeavesOutIndex255AndMapsPositions)
{
    TBitmap src = Filled(32, 32, 0);
    // The sum wraps at 256, so 255 would turn up by itself, for example at x 31, y 23. Turning
    // those into 254 leaves the pixel set below as the only transparent one.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            src.ScanLine(y)[x] = uint8_t(y * 32 + x) == 255 ? 254 : uint8_t(y * 32 + x);
    src.ScanLine(17)[18] = 255;
    TBitmap dest = Filled(64, 64, 9);
    DrawChipTrans(&dest, 40, 8, 16, 16, &src, 16, 16);
    for (int r = 8; r < 24; ++r)
        for (int c = 40; c < 56; ++c) {
            // Source pixel (18, 17) is 2 right and 1 down from the chip's corner (16, 16), so it
            // lands on (42, 9), where the background 9 must survive.
            const uint8_t expected = (c == 42 && r == 9) ? 9 : src.ScanLine(r - 8 + 16)[c - 40 + 16];
            ASSERT_EQ(dest.ScanLine(r)[c], expected) << c << "," << r;
        }
    EXPECT_EQ(dest.ScanLine(7)[40], 9);
    EXPECT_EQ(dest.ScanLine(8)[39], 9);
    EXPECT_EQ(dest.ScanLine(24)[56], 9);
}

TEST(DrawChipTrans, DrawsNothingWithoutPicturesSizeOrOpaquePixels)
{
    const TBitmap allTransparent = Filled(16, 16, 255);
    const TBitmap chip = Filled(16, 16, 7);
    TBitmap dest = Filled(16, 16, 3);
    const TBitmap before = dest;
    DrawChipTrans(&dest, 0, 0, 16, 16, nullptr, 0, 0);
    DrawChipTrans(nullptr, 0, 0, 16, 16, &chip, 0, 0);
    DrawChipTrans(&dest, 0, 0, 0, 16, &chip, 0, 0);
    DrawChipTrans(&dest, 0, 0, 16, -3, &chip, 0, 0);
    DrawChipTrans(&dest, 0, 0, 16, 16, &allTransparent, 0, 0);
    EXPECT_EQ(dest.ToBmp(), before.ToBmp());
}

TEST(DrawChipTrans, ReadsAndWritesOnlyInsideBothPictures)
{
    const TBitmap sheet = Filled(256, 40, 5); // the last row of chips is 8 pixels high
    TBitmap dest = Filled(32, 32, 1);
    DrawChipTrans(&dest, 0, 0, 16, 16, &sheet, 0, 32); // chip 32: half of it exists
    EXPECT_EQ(dest.ScanLine(7)[0], 5);
    EXPECT_EQ(dest.ScanLine(8)[0], 1);
    DrawChipTrans(&dest, 0, 16, 16, 16, &sheet, 0, 4080); // chip 4080: nothing exists
    EXPECT_EQ(dest.ScanLine(16)[0], 1);
    // Columns and rows 24 to 31 are all that fits of the 16 asked for.
    DrawChipTrans(&dest, 24, 24, 16, 16, &sheet, 0, 0); // reaching out of the destination
    EXPECT_EQ(dest.ScanLine(31)[31], 5);
    DrawChipTrans(&dest, -8, -8, 16, 16, &sheet, -8, 0); // left of both pictures
    EXPECT_EQ(dest.ScanLine(0)[0], 5);
}

TEST(DrawHatch, CheckerboardFollowsTheDestinationCoordinates)
{
    TBitmap dest = Filled(48, 16, 0);
    DrawHatch(&dest, 0, 0, 16, 16);
    DrawHatch(&dest, 16, 0, 16, 16);
    struct Case {
        int x, y;
        uint8_t index;
    };
    for (const Case& c : {Case{0, 0, 32}, Case{2, 0, 32}, Case{1, 1, 32}, Case{15, 15, 32}, Case{1, 0, 0},
             Case{0, 1, 0}, Case{15, 0, 0}, Case{16, 0, 32}, Case{17, 0, 0}, Case{32, 0, 0}})
        EXPECT_EQ(dest.ScanLine(c.y)[c.x], c.index) << c.x << "," << c.y;
    // Pixels whose x + y is even take 32, which is half of the 256 in a block.
    int set = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            set += dest.ScanLine(y)[x] == 32;
    EXPECT_EQ(set, 128);
    DrawHatch(&dest, 40, 8, 16, 16); // clipped, not past the edge
    DrawHatch(nullptr, 0, 0, 16, 16);
    EXPECT_EQ(dest.ScanLine(15)[47], 32);
    EXPECT_EQ(dest.ScanLine(14)[47], 0);
}

TEST(BitBlt, CopiesOpaqueAndClipsToBothPictures)
{
    TBitmap src = Filled(16, 16, 255);
    TBitmap dest = Filled(20, 20, 1);
    // Only 10 x 10 pixels fit between (10, 10) and the edge of the 20 x 20 destination.
    BitBlt(&dest, 10, 10, 16, 16, &src, 0, 0);
    EXPECT_EQ(dest.ScanLine(10)[10], 255);
    EXPECT_EQ(dest.ScanLine(19)[19], 255);
    EXPECT_EQ(dest.ScanLine(9)[10], 1);
    BitBlt(&dest, 0, 0, 16, 16, &src, 8, 8); // only 8 x 8 of the source exists
    EXPECT_EQ(dest.ScanLine(7)[7], 255);
    EXPECT_EQ(dest.ScanLine(8)[0], 1);
    const QByteArray before = dest.ToBmp();
    // Adding the width to INT32_MAX does not fit in 32 bits, so clipping has to cope with such
    // positions and still draw nothing.
    BitBlt(&dest, INT32_MIN, 0, 16, 16, &src, INT32_MAX, 0);
    BitBlt(&dest, 0, 0, INT32_MAX, INT32_MAX, &src, 100, 0);
    EXPECT_EQ(dest.ToBmp(), before);
}

TEST(DrawChipTrans, MatchesThePixelByPixelRuleOnRandomPictures)
{
    // The copy works on several pixels at once; compare it with the rule itself, on widths that
    // exercise every path (whole blocks and a remainder) and sources rich in 255 and 254.
    uint32_t seed = 12345;
    // Takes bits 16 to 23 because the low bits of such a generator repeat after short periods.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    for (int width : {1, 7, 8, 15, 16, 17, 31, 40}) {
        TBitmap src(48, 4), dest(48, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 48; ++x) {
                const uint8_t v = next();
                src.ScanLine(y)[x] = v < 100 ? 255 : v < 120 ? 254 : v;
                dest.ScanLine(y)[x] = next();
            }
        // Starts as a copy of dest, so pixels skipped for 255 and those outside the drawn width
        // keep their random background.
        TBitmap expected = dest;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                if (src.ScanLine(y)[x + 3] != 255)
                    expected.ScanLine(y)[x + 2] = src.ScanLine(y)[x + 3];
        // The starts differ, 3 in the source and 2 in the destination, so the two rows are never
        // equally aligned. Even width 40 ends at column 43 of 48, so nothing is clipped.
        DrawChipTrans(&dest, 2, 0, width, 4, &src, 3, 0);
        EXPECT_EQ(dest.ToBmp(), expected.ToBmp()) << "width " << width;
    }
}
