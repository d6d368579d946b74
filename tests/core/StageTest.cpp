/*
 * Checks the stage model held in globals (the three cell layers, the stage and clipboard sizes,
 * the selection), along with chip-sheet arithmetic and text-to-integer conversion. Tests that read
 * or change those globals call FreshStage first, because whatever an earlier test left there would
 * otherwise carry over. Layers are indexed by column, then row, in cells of 16 pixels, while
 * ResizeStage takes pixels.
 */
#include "Fixtures.h"
#include "support/NewCanFail.h"
#include "platform/Errors.h"
#include "stage/Stage.h"

#include <gtest/gtest.h>

TEST(Stage, StartupStateIsEmptyWithNoClipboard)
{
    FreshStage();
    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(StageHeight, 448);
    for (auto* layer : {&MapBack, &MapFore}) {
        ASSERT_EQ(layer->Columns(), 32);
        ASSERT_EQ(layer->Rows(), 28);
    }
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 28; ++r) {
            ASSERT_EQ(MapBack[c][r], ChipNone);
            ASSERT_EQ(MapFore[c][r], ChipNone);
            ASSERT_EQ(MapHit[c][r], HitNone);
        }
    EXPECT_EQ(ClipWidth, -1);
    EXPECT_EQ(ClipHeight, -1);
    EXPECT_EQ(SelRect, (TRect{0, 0, 0, 0}));
    EXPECT_TRUE(SelectionValid(SelRect)); // the initial selection counts as valid
}

TEST(Stage, ResizeKeepsTopLeftCellsAndGivesNewCellsZero)
{
    FreshStage();
    MapBack[31][27] = 7;
    MapFore[0][0] = 8;
    MapHit[5][27] = 3;
    ResizeStage(768, 448);
    EXPECT_EQ(MapBack.Columns(), 48);
    EXPECT_EQ(MapBack[31][27], 7);
    EXPECT_EQ(MapFore[0][0], 8);
    EXPECT_EQ(MapHit[5][27], 3);
    // Added cells hold 0, which is a real chip and hit value, not the ChipNone and HitNone that
    // fill a start-up stage.
    for (int c = 32; c < 48; ++c)
        for (int r = 0; r < 28; ++r)
            ASSERT_TRUE(MapBack[c][r] == 0 && MapFore[c][r] == 0 && MapHit[c][r] == 0);

    // Shrinking and growing back does not bring dropped cells back.
    ResizeStage(256, 224);
    // The 256 x 224 stage had 16 x 14 cells, so column 31 and row 27 were cut off, while cell (0,
    // 0) stayed.
    ResizeStage(512, 448);
    EXPECT_EQ(MapBack[31][27], 0);
    EXPECT_EQ(MapHit[5][27], 0);
    EXPECT_EQ(MapFore[0][0], 8);

    ResizeStage(512, 0);
    EXPECT_EQ(MapHit.Columns(), 32);
    EXPECT_EQ(MapHit.Rows(), 0);
}

TEST(Stage, ResizeThatCannotBeAllocatedChangesNothing)
{
    SKIP_UNLESS_NEW_CAN_FAIL();
    FreshStage();
    MapBack[3][4] = 9;
    const TChipLayer before = MapBack;
    // About 134 million columns by as many rows cannot be allocated; sizes and layers must all
    // still be the old ones after the throw.
    EXPECT_THROW(ResizeStage(INT32_MAX, INT32_MAX), std::bad_alloc);
    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(StageHeight, 448);
    EXPECT_EQ(MapBack, before);
    EXPECT_EQ(MapFore.Columns(), 32);
    EXPECT_EQ(MapHit.Rows(), 28);
}

TEST(Stage, ACopyIntoALayerOfTheSameSizeKeepsItsMemory)
{
    TChipLayer from(64, 32, 7);
    from[3][4] = 9;
    TChipLayer into(64, 32, 0);
    // The address of column 0's cells; finding it unchanged after the assignment shows that the
    // buffer was reused.
    const uint16_t* memory = into[0];
    const uint64_t identity = into.Identity();
    into = from;
    EXPECT_EQ(into, from);
    EXPECT_EQ(into[0], memory);
    EXPECT_NE(into.Identity(), identity); // whatever was kept from it is stale
    // Another size takes memory of its own, and the copy is still exact.
    into = TChipLayer(3, 2, 1);
    into = from;
    EXPECT_EQ(into, from);
}

TEST(Stage, SheetChipCountIsSixteenBitQuotient)
{
    struct Case {
        int width, height;
        uint16_t count;
    };
    // The count is width x height / 256, so a partial row counts too: 256 x 440 gives 27 rows of
    // 16 plus 8, which is 440.
    for (const Case& c : {Case{256, 448, 448}, Case{256, 2048, 2048}, Case{256, 440, 440}, Case{0, 0, 0},
             Case{256, 256 * 2, 512}, Case{4096, 4096, 0} /* 65536 keeps its low 16 bits */}) {
        EXPECT_EQ(SheetChipCount(TBitmap(c.width, c.height)), c.count) << c.width << " x " << c.height;
    }
}

TEST(Stage, ChipOrigins)
{
    // Sixteen chips to a row: 37 is 2 x 16 + 5, so x is 5 x 16 = 80 and y is 2 x 16 = 32.
    EXPECT_EQ(ChipOrigin(37), (TPoint{80, 32}));
    EXPECT_EQ(ChipOrigin(15), (TPoint{240, 0}));
    EXPECT_EQ(ChipOrigin(16), (TPoint{0, 16}));
    EXPECT_EQ(ChipOrigin(0x0123), (TPoint{48, 288}));
}

TEST(Stage, ClearSelectionLeavesNothingSelected)
{
    FreshStage();
    SelRect = {1, 2, 3, 4};
    ClearSelection();
    EXPECT_EQ(SelRect, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(SelStart, (TPoint{-1, -1}));
    EXPECT_EQ(SelEnd, (TPoint{-1, -1}));
    EXPECT_FALSE(SelectionValid(SelRect));
    // One negative edge is enough to make a selection invalid, although the all-zero one is valid.
    EXPECT_FALSE(SelectionValid({0, 0, 0, -1}));
}

TEST(Platform, StrToIntAcceptsWhatTheConversionAccepts)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case& c : {Case{"3", 3}, Case{"-5", -5}, Case{"  12", 12}, Case{"+7", 7}, Case{"$1F", 31},
             Case{"0x10", 16}, Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN}})
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
    // Leading blanks are accepted, but a trailing one is not, nor a sign or hex prefix without
    // digits.
    for (const char* bad : {"", "abc", "1 ", "2147483648", "-2147483649", "12a", "-", "$"}) {
        try {
            StrToInt(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(bad)));
        }
    }
}
