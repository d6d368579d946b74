/*
 * Checks the cell operations behind the pen: reading and writing one layer cell, finding the cell
 * under a view pixel, and painting, erasing, picking and swapping at a cell. They work on the
 * global layers and current chips, so the tests start from a fresh stage of 32 by 28 cells and set
 * those globals themselves. An edit reports the cells it changed with their values before and
 * after, and reports nothing when the cell is outside the stage or already holds the value.
 */
#include "Fixtures.h"
#include "stage/PenEdit.h"
#include "support/LayerIdText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

// The initializers read the global layers each time one is constructed. A named object therefore
// keeps the layers as they were at that point, and a temporary Layers() compares them as they are
// now.
struct Layers {
    TChipLayer back = MapBack, fore = MapFore;
    THitLayer hit = MapHit;
    bool operator==(const Layers&) const = default;
};

} // namespace

TEST(LayerCell, TheIndexChoosesTheLayerAndNothingOutsideIsReadOrWritten)
{
    // read: the cell's value after the write.
    struct Case {
        TLayerId layer;
        TCell cell;
        uint16_t value;
        std::optional<TCellChange> change;
        std::optional<uint16_t> read;
    };
    const Case cases[] = {
        {TLayerId::Back, {3, 4}, 7, TCellChange{TLayerId::Back, {3, 4}, ChipNone, 7}, 7},
        {TLayerId::Fore, {31, 27}, 0x1234, TCellChange{TLayerId::Fore, {31, 27}, ChipNone, 0x1234}, 0x1234},
        {TLayerId::Hit, {0, 0}, 0x1207, TCellChange{TLayerId::Hit, {0, 0}, HitNone, 7}, 7}, // the low 8 bits
        {TLayerId::Hit, {0, 0}, 0x010F, std::nullopt, HitNone}, // 15 is what the cell holds already
        {TLayerId(-1), {3, 4}, 7, std::nullopt, std::nullopt},
        {TLayerId(3), {3, 4}, 7, std::nullopt, std::nullopt},
        {TLayerId::Back, {-1, 0}, 7, std::nullopt, std::nullopt},
        {TLayerId::Fore, {0, -1}, 7, std::nullopt, std::nullopt},
        {TLayerId::Hit, {32, 0}, 7, std::nullopt, std::nullopt},
        {TLayerId::Back, {0, 28}, 7, std::nullopt, std::nullopt},
        {TLayerId::Back, {Min, Max}, 7, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        FreshStage();
        // Taken before the write. The reported change is then applied to it by hand, so the
        // comparison at the end of the loop also fails if the write touched another cell or layer,
        // or changed something without reporting it.
        Layers expected;
        EXPECT_EQ(WriteLayerCell(c.layer, c.cell, c.value), c.change) << c.layer << " " << c.cell.column;
        EXPECT_EQ(ReadLayerCell(c.layer, c.cell), c.read) << c.layer << " " << c.cell.column;
        EXPECT_EQ(WriteLayerCell(c.layer, c.cell, c.value), std::nullopt); // the same value again
        if (c.change) {
            const TCell at = c.cell;
            switch (c.layer) {
            case TLayerId::Back: expected.back[at.column][at.row] = c.change->after; break;
            case TLayerId::Fore: expected.fore[at.column][at.row] = c.change->after; break;
            case TLayerId::Hit: expected.hit[at.column][at.row] = uint8_t(c.change->after); break;
            }
        }
        EXPECT_TRUE(Layers() == expected) << c.layer << " " << c.cell.column << ", " << c.cell.row;
    }
    EXPECT_EQ(EmptyValue(TLayerId::Back), ChipNone);
    EXPECT_EQ(EmptyValue(TLayerId::Fore), ChipNone);
    EXPECT_EQ(EmptyValue(TLayerId::Hit), HitNone);
}

TEST(PenEdit, ACellUnderAViewPixelIsOnTheStageOrNothingWhateverTheView)
{
    struct Case {
        int32_t viewX, viewY;
        int X, Y;
        std::optional<TCell> cell;
    };
    // A view step is one screen, 256 pixels across or 224 down, and a cell is 16 pixels. In the
    // first case x = 1 * 256 + 10 = 266 gives column 16, and y = 20 gives row 1. In the last,
    // -8388608 * 256 is already Min; adding Min makes -2^32, which 32-bit arithmetic would wrap to
    // 0 and so to column 0.
    const Case cases[] = {
        {1, 0, 10, 20, TCell{16, 1}},
        {-1, -1, 271, 239, TCell{0, 0}},
        {-1, 0, 250, 10, std::nullopt}, // x = -6: off the stage although -6 div 16 is 0
        {1, 1, 255, 223, TCell{31, 27}},
        {1, 1, 256, 0, std::nullopt},
        {Max, 0, Max, 0, std::nullopt}, // wide arithmetic: no wrap back onto the stage
        {Min, Min, Min, Min, std::nullopt},
        {0, Max, 0, Min, std::nullopt},
        {-8388608, 0, Min, 0, std::nullopt},
    };
    FreshStage();
    for (const Case& c : cases) {
        ViewPosX = c.viewX;
        ViewPosY = c.viewY;
        EXPECT_EQ(CellUnderViewPixel(c.X, c.Y), c.cell) << c.viewX << " " << c.X;
    }
    // The last, partial row of a stage 440 pixels high is in no layer.
    ResizeStage(512, 440);
    // The cases above left the view far off the stage. With it back at the origin, 440 / 16 leaves
    // 27 whole rows, 0 to 26: pixel 431 is the last of row 26, and 439 would fall in row 27.
    ViewPosX = ViewPosY = 0;
    EXPECT_EQ(CellUnderViewPixel(3, 439), std::nullopt);
    EXPECT_EQ(CellUnderViewPixel(3, 431), (TCell{0, 26}));
}

TEST(PenEdit, PaintAndEraseReportOnlyCellsThatChange)
{
    FreshStage();
    // Wider than a cell: only the low 16 bits, 0x2345, reach the layer and the reported change.
    CurMapChip = 0x12345;
    const TCell cell{5, 6};
    EXPECT_EQ(PaintCell(TLayerId::Fore, cell), (TCellChange{TLayerId::Fore, cell, ChipNone, 0x2345}));
    EXPECT_EQ(PaintCell(TLayerId::Fore, cell), std::nullopt);
    EXPECT_EQ(EraseCell(TLayerId::Fore, cell), (TCellChange{TLayerId::Fore, cell, 0x2345, ChipNone}));
    EXPECT_EQ(EraseCell(TLayerId::Fore, cell), std::nullopt);
    EXPECT_EQ(PaintCell(TLayerId::Back, {-1, 0}), std::nullopt);

    // A hit value whose low 8 bits are 15 paints the empty value: no change on an empty cell.
    CurHitChip = 0x10F;
    EXPECT_EQ(PaintCell(TLayerId::Hit, cell), std::nullopt);
    CurHitChip = 0x107;
    EXPECT_EQ(PaintCell(TLayerId::Hit, cell), (TCellChange{TLayerId::Hit, cell, HitNone, 7}));
    EXPECT_EQ(EraseCell(TLayerId::Hit, cell), (TCellChange{TLayerId::Hit, cell, 7, HitNone}));
    EXPECT_EQ(MapFore[5][6], ChipNone);
    EXPECT_EQ(MapBack[5][6], ChipNone);
}

TEST(PenEdit, PickOffTheStageOrWithoutALayerKeepsTheCurrentChips)
{
    FreshStage();
    MapBack[0][0] = 9;
    MapHit[0][0] = 3;
    // Both differ from the values in cell (0, 0), so a refused pick that still stored something
    // would show.
    CurMapChip = 4;
    CurHitChip = 2;
    for (TLayerId layer : {TLayerId(-1), TLayerId(3)})
        EXPECT_FALSE(PickChip(layer, {0, 0}));
    for (TCell cell : {TCell{-1, 0}, TCell{32, 0}, TCell{0, 28}})
        EXPECT_FALSE(PickChip(TLayerId::Back, cell));
    EXPECT_EQ(CurMapChip, 4);
    EXPECT_EQ(CurHitChip, 2);
    EXPECT_TRUE(PickChip(TLayerId::Fore, {0, 0})); // the foreground is empty: the background's chip
    EXPECT_EQ(CurMapChip, 9);
    EXPECT_TRUE(PickChip(TLayerId::Hit, {0, 0}));
    EXPECT_EQ(CurHitChip, 3);
}

TEST(PenEdit, SwapReportsBothChipLayersOrNothing)
{
    FreshStage();
    MapBack[4][4] = 5;
    MapHit[4][4] = 3;
    // The background's change comes first, then the foreground's; the comparison depends on that
    // order.
    EXPECT_EQ(SwapChipLayers({4, 4}),
        (TCellChanges{{TLayerId::Back, {4, 4}, 5, ChipNone}, {TLayerId::Fore, {4, 4}, ChipNone, 5}}));
    EXPECT_EQ(MapBack[4][4], ChipNone);
    EXPECT_EQ(MapFore[4][4], 5);
    EXPECT_EQ(MapHit[4][4], 3);

    // The foreground still holds 5 from the swap above.
    MapBack[4][4] = 5; // the same in both layers: nothing to exchange
    EXPECT_TRUE(SwapChipLayers({4, 4}).empty());
    const Layers before;
    for (TCell cell : {TCell{-1, 4}, TCell{4, 28}, TCell{Max, Min}})
        EXPECT_TRUE(SwapChipLayers(cell).empty());
    EXPECT_TRUE(Layers() == before);
}
