/*
 * Checks the operations that resize a stage or add and remove whole screens at its top and left.
 * Most tests set up the module's global stage, take a TStageSnapshot of it, run one operation and
 * compare the globals with that copy. A successful change must move each cell to its expected
 * place; a refused one must leave the stage equal to the copy. Refusal comes in two forms: a false
 * or empty result when the size is out of range, and std::bad_alloc when the layers can't be had.
 * A screen is 256 x 224 pixels, or 16 x 14 cells.
 */
#include "Fixtures.h"
#include "support/AvailableMemoryFigure.h"
#include "support/NewCanFail.h"
#include "stage/EditingState.h"
#include "stage/StageEdit.h"
#include "support/StageSnapshot.h"
#include "support/Stages.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

} // namespace

TEST(StageEdit, ScreensBecomePixelsAtLeastTwoScreensEachWayWithin32Bits)
{
    struct Case {
        int32_t across, down;
        std::optional<TStageSize> size;
    };
    // The pixels are checked against 32 bits before small sizes are raised to two screens. So
    // -8388608 across, exactly -2^31 pixels, becomes 512, while Min is refused although it is
    // negative too. At the upper end 8388608 x 256 is 2^31, one too many.
    const Case cases[] = {
        {3, 2, TStageSize{768, 448}},
        {1, 1, TStageSize{512, 448}},
        {0, -5, TStageSize{512, 448}},
        {-8388608, -9586980, TStageSize{512, 448}}, // -2^31 and just above it still fit
        {128, 292, TStageSize{32768, 65408}}, // 2,143,289,344 pixels
        {128, 293, std::nullopt}, // 2,150,629,376 pixels: more than a data file can describe
        {128, 300, std::nullopt},
        {8388607, 9586980, std::nullopt}, // each side fits 32 bits, the stage does not
        {8388607, 1, std::nullopt},
        {8388608, 2, std::nullopt},
        {2, 9586981, std::nullopt},
        {Min, 2, std::nullopt},
        {2, Max, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StageSizeOfScreens(c.across, c.down), c.size) << c.across << " x " << c.down;
}

TEST(StageEdit, SizeChangeKeepsTheTopLeftEmptiesTheRestAndResetsTheView)
{
    FreshStage();
    FillDistinct();
    const TStageSnapshot before;
    // Set to something other than 0, so that the reset checked at the end is visible.
    ViewPosX = ViewPosY = MousePosX = MousePosY = 1;
    ChangeStageSize(768, 672);
    EXPECT_EQ(MapHit.Columns(), 48);
    EXPECT_EQ(MapFore.Rows(), 42);
    for (int32_t c = 0; c < 48; ++c)
        for (int32_t r = 0; r < 42; ++r) {
            // The fresh stage has 32 x 28 cells. The old layers are indexed only where this is
            // true, so the copy is never read beyond its end.
            const bool kept = c < 32 && r < 28;
            ASSERT_EQ(MapBack[c][r], kept ? before.back[c][r] : ChipNone) << c << ", " << r;
            ASSERT_EQ(MapFore[c][r], kept ? before.fore[c][r] : ChipNone) << c << ", " << r;
            ASSERT_EQ(MapHit[c][r], kept ? before.hit[c][r] : HitNone) << c << ", " << r;
        }
    EXPECT_EQ(ViewPosX, 0);
    EXPECT_EQ(ViewPosY, 0);
    EXPECT_EQ(MousePosX, 0);
    EXPECT_EQ(MousePosY, 0);
}

TEST(StageEdit, InsertingAndRemovingScreensMovesEveryCellByAScreen)
{
    FreshStage();
    FillDistinct();
    const TStageSnapshot start;

    ASSERT_TRUE(InsertScreenColumnLeft());
    EXPECT_EQ(StageWidth, 768);
    for (int32_t c = 0; c < 48; ++c)
        for (int32_t r = 0; r < 28; ++r) {
            // The 16 new columns on the left are empty, and old column 0 is now column 16.
            ASSERT_EQ(MapFore[c][r], c < 16 ? ChipNone : start.fore[c - 16][r]) << c << ", " << r;
            ASSERT_EQ(MapHit[c][r], c < 16 ? HitNone : start.hit[c - 16][r]) << c << ", " << r;
        }
    ASSERT_TRUE(InsertScreenRowAbove());
    EXPECT_EQ(StageHeight, 672);
    for (int32_t c = 0; c < 48; ++c)
        for (int32_t r = 0; r < 42; ++r)
            ASSERT_EQ(MapBack[c][r], c < 16 || r < 14 ? ChipNone : start.back[c - 16][r - 14]) << c << ", " << r;

    // Removing the row and the column that were added must restore the start exactly, with no cell
    // lost on the way.
    ASSERT_TRUE(RemoveScreenRowTop());
    ASSERT_TRUE(RemoveScreenColumnLeft());
    EXPECT_EQ(TStageSnapshot(), start);

    ASSERT_TRUE(RemoveScreenColumnLeft()); // the old column 16 is now column 0
    EXPECT_EQ(StageWidth, 256);
    EXPECT_EQ(MapBack[0][5], start.back[16][5]);
    EXPECT_EQ(MapHit[15][27], start.hit[31][27]);
}

TEST(StageEdit, SizesThatAreNoMultipleOfAScreenMoveByWholeScreensToo)
{
    // A loaded stage may have any size: 300 x 230 pixels is 18 columns of 14 rows.
    FreshStage();
    ResizeStage(300, 230);
    FillDistinct();
    const TStageSnapshot start;
    ASSERT_TRUE(InsertScreenRowAbove());
    // 230 + 224 = 454 pixels, which is 28 whole rows; the 6 pixels left over still make no row.
    // The old 14 rows therefore start at row 14.
    EXPECT_EQ(MapBack.Rows(), 28);
    EXPECT_EQ(MapBack[17][14], start.back[17][0]);
    EXPECT_EQ(MapBack[17][27], start.back[17][13]);
    ASSERT_TRUE(RemoveScreenRowTop());
    EXPECT_EQ(TStageSnapshot(), start);
    ASSERT_TRUE(RemoveScreenRowTop()); // 6 pixels high: no rows left
    EXPECT_EQ(StageHeight, 6);
    EXPECT_EQ(MapHit.Rows(), 0);
    EXPECT_EQ(MapHit.Columns(), 18);
}

TEST(StageEdit, RemovalWithLessThanAScreenLeftChangesNothing)
{
    FreshStage();
    // One pixel less than a screen each way, so a removal would leave a size of -1.
    ResizeStage(255, 223);
    FillDistinct();
    ViewPosX = 1;
    const TStageSnapshot before;
    EXPECT_FALSE(RemoveScreenRowTop());
    EXPECT_FALSE(RemoveScreenColumnLeft());
    EXPECT_EQ(TStageSnapshot(), before);
}

TEST(StageEdit, InsertionBeyondThe32BitRangeOrTheLargestStageChangesNothing)
{
    // Stages without cells in one direction reach the limits cheaply.
    const auto stage = [](int32_t width, int32_t height) {
        ResetModule();
        StageWidth = width;
        StageHeight = height;
        MapBack = MapFore = TChipLayer(ColumnsOf(width), RowsOf(height), ChipNone);
        MapHit = THitLayer(ColumnsOf(width), RowsOf(height), HitNone);
    };
    // Max - 223 + 224 is one more than Max. The matching stage of Max - 224 further down ends
    // exactly at Max and is accepted.
    stage(0, Max - 223);
    const TStageSnapshot tall;
    EXPECT_FALSE(InsertScreenRowAbove());
    EXPECT_EQ(TStageSnapshot(), tall);
    stage(Max - 255, 0);
    const TStageSnapshot wide;
    EXPECT_FALSE(InsertScreenColumnLeft());
    EXPECT_EQ(TStageSnapshot(), wide);

    // Within 32 bits each way, but beyond 2^31 - 1 pixels: no data file could hold it.
    stage(15, 143165576); // 2,147,483,640 pixels, no cells
    const TStageSnapshot full;
    EXPECT_FALSE(InsertScreenRowAbove());
    EXPECT_EQ(TStageSnapshot(), full);
    EXPECT_FALSE(InsertScreenColumnLeft());
    EXPECT_EQ(TStageSnapshot(), full);

    stage(0, Max - 224);
    EXPECT_TRUE(InsertScreenRowAbove());
    EXPECT_EQ(StageHeight, Max);
    stage(Max - 256, 0);
    EXPECT_TRUE(InsertScreenColumnLeft());
    EXPECT_EQ(StageWidth, Max);
    EXPECT_EQ(MapHit.Columns(), ColumnsOf(Max));
}

TEST(StageEdit, SizeChangeThatCannotBeAllocatedChangesNothing)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    FreshStage();
    FillDistinct();
    ViewPosX = 1;
    MousePosY = 9;
    const TStageSnapshot before;
    // Both sides are within 32 bits, but they make about 1.8 x 10^16 cells. The failure must come
    // before any layer, size or view value is changed.
    EXPECT_THROW(ChangeStageSize(2147483392, 2147483520), std::bad_alloc);
    EXPECT_EQ(TStageSnapshot(), before);
}

TEST(StageEdit, LayersBeyondTheAvailableMemoryAreRefusedBeforeTheyAreMade)
{
    // Linux would grant the layers and end the program as they fill: what the system says is
    // available decides. A cell takes 5 bytes; a screen 224 cells, 1,120 bytes.
    const TAvailableMemoryFigure available(460'000);
    FreshStage();
    FillDistinct();
    ViewPosX = 1;
    const TStageSnapshot before;
    EXPECT_THROW(ChangeStageSize(40 * ScreenWidth, 40 * ScreenHeight), std::bad_alloc); // 1,792,000 bytes
    EXPECT_EQ(TStageSnapshot(), before);
    EXPECT_THROW(ResizeStage(40 * ScreenWidth, 40 * ScreenHeight), std::bad_alloc);
    EXPECT_EQ(TStageSnapshot(), before);

    // 400 screens of 1,120 bytes fit in the 460,000. A column would add 40 screens and go beyond
    // it, a row adds only 10.
    ChangeStageSize(10 * ScreenWidth, 40 * ScreenHeight); // 448,000 bytes
    EXPECT_EQ(StageWidth, 10 * ScreenWidth);
    const TStageSnapshot fits;
    EXPECT_THROW(InsertScreenColumnLeft(), std::bad_alloc); // 492,800 bytes
    EXPECT_EQ(TStageSnapshot(), fits);
    // Only the new layers are counted: together with the 448,000 bytes of the old ones they would
    // be far over the figure.
    EXPECT_TRUE(InsertScreenRowAbove()); // 459,200 bytes
    EXPECT_EQ(StageHeight, 41 * ScreenHeight);
}

TEST(StageEdit, TheSystemSaysHowMuchMemoryIsAvailable)
{
    // Asks the real system, with no figure set in its place. The amount differs between machines,
    // so the test requires only that there is one and that it is positive.
    const std::optional<int64_t> available = AvailableMemory();
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0);
}
