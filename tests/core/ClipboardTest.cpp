#include "Fixtures.h"
#include "stage/Clipboard.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

struct Clipboard {
    TChipLayer data = ClipData;
    int32_t width = ClipWidth, height = ClipHeight, layer = ClipLayer;
    bool operator==(const Clipboard&) const = default;
};

// The order in which an edit lists its cells is its own affair.
TCellChanges Sorted(TCellChanges changes)
{
    std::sort(changes.begin(), changes.end(), [](const TCellChange& a, const TCellChange& b) {
        return std::tie(a.layer, a.cell.column, a.cell.row) < std::tie(b.layer, b.cell.column, b.cell.row);
    });
    return changes;
}

// A clipboard of 2 x 2 values of the given layer: [i][j] = 10 x (i + 1) + j.
void SmallClipboard(int layer)
{
    ClipData = TChipLayer(2, 2, 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            ClipData[i][j] = uint16_t(10 * (i + 1) + j);
    ClipWidth = ClipHeight = 2;
    ClipLayer = layer;
}

} // namespace

TEST(Clipboard, CopyNeedsAValidSelectionAndALayerElseKeepsTheClipboard)
{
    FreshStage();
    SmallClipboard(LayerFore);
    const Clipboard before;
    SelRect = {-1, -1, -1, -1};
    EXPECT_FALSE(CopySelection(LayerBack));
    SelRect = {1, 1, 3, 3};
    for (int layer : {-1, 3})
        EXPECT_FALSE(CopySelection(layer));
    EXPECT_TRUE(Clipboard() == before);
    EXPECT_TRUE(CutSelection(4).empty());
    EXPECT_TRUE(Clipboard() == before);

    EXPECT_TRUE(CopySelection(LayerHit));
    EXPECT_EQ(ClipData, TChipLayer(2, 2, HitNone));
    EXPECT_EQ(ClipLayer, LayerHit);
}

TEST(Clipboard, CutReportsOnlyTheCellsItEmptied)
{
    FreshStage();
    MapHit[6][6] = 3;
    MapHit[7][7] = 0;
    MapHit[9][6] = 4; // beyond the selection
    MapBack[7][6] = 8; // another layer
    SelRect = {6, 6, 9, 8};
    EXPECT_EQ(
        Sorted(CutSelection(LayerHit)), (TCellChanges{{LayerHit, {6, 6}, 3, HitNone}, {LayerHit, {7, 7}, 0, HitNone}}));
    EXPECT_EQ(ClipData[1][1], 0);
    EXPECT_EQ(MapHit[9][6], 4);
    EXPECT_EQ(MapBack[7][6], 8);
    // Once more: the cells are empty already, but the clipboard is refilled with them.
    EXPECT_TRUE(CutSelection(LayerHit).empty());
    EXPECT_EQ(ClipData, TChipLayer(3, 2, HitNone));
}

TEST(Clipboard, PasteTellsAnEmptyClipboardFromOneThatChangedNothing)
{
    FreshStage();
    PastePosX = PastePosY = 0;
    EXPECT_EQ(PasteClip(), std::nullopt); // -1 x -1 at start-up
    SmallClipboard(LayerBack);
    ClipHeight = 0;
    EXPECT_EQ(PasteClip(), std::nullopt);

    // A size that the clipboard's cells do not have is cut down to them.
    ClipData = {};
    ClipWidth = ClipHeight = 5;
    EXPECT_EQ(PasteClip(), TCellChanges{});

    SmallClipboard(LayerHit);
    ClipData[0][0] = 0x1207; // the hit layer takes the low 8 bits
    MapHit[0][1] = 11;
    MapHit[1][0] = 20;
    EXPECT_EQ(Sorted(*PasteClip()), (TCellChanges{{LayerHit, {0, 0}, HitNone, 7}, {LayerHit, {1, 1}, HitNone, 21}}));
    EXPECT_EQ(PasteClip(), TCellChanges{}); // the same again: a paste, but no cell changes
    EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));
}

TEST(Clipboard, PasteLeavesOutWhatLiesOffTheStageOnEverySide)
{
    struct Case {
        int32_t x, y;
        std::vector<std::pair<TCell, uint16_t>> written;
    };
    const Case cases[] = {
        {-1, -1, {{{0, 0}, 21}}},
        {31, 27, {{{31, 27}, 10}}},
        {31, -1, {{{31, 0}, 11}}},
        {-1, 27, {{{0, 27}, 20}}},
        {30, 26, {{{30, 26}, 10}, {{30, 27}, 11}, {{31, 26}, 20}, {{31, 27}, 21}}},
        {32, 0, {}},
        {0, 28, {}},
        {-2, 0, {}},
        {Max, Max, {}},
        {Min, Min, {}},
        {Min, 0, {}},
    };
    for (const Case& c : cases) {
        FreshStage();
        SmallClipboard(LayerFore);
        PastePosX = c.x;
        PastePosY = c.y;
        const std::optional<TCellChanges> changes = PasteClip();
        ASSERT_TRUE(changes) << c.x << ", " << c.y;
        TChipLayer expected(32, 28, ChipNone);
        for (const auto& [cell, value] : c.written)
            expected[cell.column][cell.row] = value;
        EXPECT_EQ(MapFore, expected) << c.x << ", " << c.y;
        EXPECT_EQ(changes->size(), c.written.size()) << c.x << ", " << c.y;
        EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));
    }
}
