/*
 * Drives the clipboard functions through the globals they share: the stage's three layers, the
 * selection, the paste position and the clipboard's cells, size and layer. A test typically fills
 * the stage, sets a selection or paste position, makes a call, and compares the reported changes
 * with what the layers now hold. Those changes carry the old and the new value, so an edit can be
 * undone by writing the old ones back. Layers are indexed column first, and a rectangle's Right
 * and Bottom lie just outside it.
 */
#include "Fixtures.h"
#include "stage/Clipboard.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Used as paste positions: at Max, adding a cell's offset of 1 no longer fits in 32 bits.
constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

// The default initialisers read the globals when an object is made, so declaring one takes a
// snapshot, and a later Clipboard() gives the state to compare with it.
struct Clipboard {
    TChipLayer data = ClipData;
    int32_t width = ClipWidth, height = ClipHeight;
    TLayerId layer = ClipLayer;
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
void SmallClipboard(TLayerId layer)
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
    SmallClipboard(TLayerId::Fore);
    const Clipboard before;
    SelRect = {-1, -1, -1, -1};
    EXPECT_FALSE(CopySelection(TLayerId::Back));
    SelRect = {1, 1, 3, 3};
    // Layers run from 0 to 2, so these lie just outside on either side; the selection is valid
    // here and cannot be the cause.
    for (TLayerId layer : {TLayerId(-1), TLayerId(3)})
        EXPECT_FALSE(CopySelection(layer));
    EXPECT_TRUE(Clipboard() == before);
    EXPECT_TRUE(CutSelection(TLayerId(4)).empty());
    EXPECT_TRUE(Clipboard() == before);

    EXPECT_TRUE(CopySelection(TLayerId::Hit));
    EXPECT_EQ(ClipData, TChipLayer(2, 2, HitNone));
    EXPECT_EQ(ClipLayer, TLayerId::Hit);
}

TEST(Clipboard, CutReportsOnlyTheCellsItEmptied)
{
    FreshStage();
    MapHit[6][6] = 3;
    MapHit[7][7] = 0;
    MapHit[9][6] = 4; // beyond the selection
    MapBack[7][6] = 8; // another layer
    // Columns 6 to 8 and rows 6 to 7, so the cell at column 9 is just outside. Of the six cells
    // two hold something, and 0 is a hit value like others, not an empty cell.
    SelRect = {6, 6, 9, 8};
    EXPECT_EQ(Sorted(CutSelection(TLayerId::Hit)),
        (TCellChanges{{TLayerId::Hit, {6, 6}, 3, HitNone}, {TLayerId::Hit, {7, 7}, 0, HitNone}}));
    EXPECT_EQ(ClipData[1][1], 0);
    EXPECT_EQ(MapHit[9][6], 4);
    EXPECT_EQ(MapBack[7][6], 8);
    // Once more: the cells are empty already, but the clipboard is refilled with them.
    EXPECT_TRUE(CutSelection(TLayerId::Hit).empty());
    EXPECT_EQ(ClipData, TChipLayer(3, 2, HitNone));
}

TEST(Clipboard, PasteTellsAnEmptyClipboardFromOneThatChangedNothing)
{
    FreshStage();
    PastePosX = PastePosY = 0;
    EXPECT_EQ(PasteClip(), std::nullopt); // -1 x -1 at start-up
    SmallClipboard(TLayerId::Back);
    ClipHeight = 0;
    EXPECT_EQ(PasteClip(), std::nullopt);

    // A size that the clipboard's cells do not have is cut down to them.
    ClipData = {};
    // There is a size but not one cell behind it. That still counts as a paste, with an empty
    // list, and not as an empty clipboard.
    ClipWidth = ClipHeight = 5;
    EXPECT_EQ(PasteClip(), TCellChanges{});

    SmallClipboard(TLayerId::Hit);
    ClipData[0][0] = 0x1207; // the hit layer takes the low 8 bits
    MapHit[0][1] = 11;
    MapHit[1][0] = 20;
    // Of the four cells, (0, 1) and (1, 0) already hold the 11 and 20 that would be written and
    // are left out; 0x1207 arrives as 7.
    EXPECT_EQ(Sorted(*PasteClip()),
        (TCellChanges{{TLayerId::Hit, {0, 0}, HitNone, 7}, {TLayerId::Hit, {1, 1}, HitNone, 21}}));
    EXPECT_EQ(PasteClip(), TCellChanges{}); // the same again: a paste, but no cell changes
    EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));
}

TEST(Clipboard, PasteLeavesOutWhatLiesOffTheStageOnEverySide)
{
    struct Case {
        int32_t x, y;
        std::vector<std::pair<TCell, uint16_t>> written;
    };
    // At (-1, -1) only the clipboard's [1][1] = 21 reaches the stage, at (0, 0); at (31, 27), the
    // stage's last cell, only [0][0] = 10 does.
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
        SmallClipboard(TLayerId::Fore);
        PastePosX = c.x;
        PastePosY = c.y;
        const std::optional<TCellChanges> changes = PasteClip();
        // A paste wholly off the stage is still a paste: it gives an empty list, not the missing
        // value of an empty clipboard.
        ASSERT_TRUE(changes) << c.x << ", " << c.y;
        TChipLayer expected(32, 28, ChipNone);
        for (const auto& [cell, value] : c.written)
            expected[cell.column][cell.row] = value;
        EXPECT_EQ(MapFore, expected) << c.x << ", " << c.y;
        EXPECT_EQ(changes->size(), c.written.size()) << c.x << ", " << c.y;
        EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));
    }
}

namespace {

// Every cell of every layer a value of its own, so that a misplaced cell shows.
void NumberedStage()
{
    FreshStage();
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            // Rows stay below 100, so column and row can be read from a chip's value; the
            // background ends at 3127, below the foreground's 5000. Hit values run from 0 to 14
            // and repeat.
            MapBack[c][r] = uint16_t(c * 100 + r);
            MapFore[c][r] = uint16_t(5000 + c * 100 + r);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
}

struct TStageCopy {
    TChipLayer back = MapBack, fore = MapFore;
    THitLayer hit = MapHit;
    bool operator==(const TStageCopy&) const = default;
};

} // namespace

TEST(Clipboard, ABlockOfAllLayersCopiesAndPastesTheThreeTogether)
{
    NumberedStage();
    // The last argument asks for all layers, and the layer named beside it then does not narrow
    // the block.
    const std::optional<TClipBlock> block = CopyBlock({2, 3, 5, 5}, TLayerId::Hit, true);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->layers, 3);
    EXPECT_EQ(block->width, 3);
    EXPECT_EQ(block->height, 2);
    EXPECT_EQ(block->origin, (TCell{2, 3}));
    // At takes layer, column and row within the block: (0, 1, 1) is stage cell (3, 4), so 304, and
    // (1, 2, 0) is foreground cell (4, 3), so 5403.
    EXPECT_EQ(block->At(0, 1, 1), 304);
    EXPECT_EQ(block->At(1, 2, 0), 5403);
    EXPECT_EQ(block->At(2, 0, 1), 6);

    // Through the clipboard: the popup's paste writes all three.
    SetClipboard(*block);
    EXPECT_EQ(ClipboardBlock(), *block);
    PastePosX = 20;
    PastePosY = 10;
    const std::optional<TCellChanges> changes = PasteClip();
    ASSERT_TRUE(changes);
    // 3 layers x 3 x 2 cells. Every one of them changes, the hit values too, because the paste
    // lies 18 + 7 = 25 steps on, which is no multiple of 15.
    EXPECT_EQ(changes->size(), 18u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(MapBack[20 + i][10 + j], (2 + i) * 100 + 3 + j);
            EXPECT_EQ(MapFore[20 + i][10 + j], 5000 + (2 + i) * 100 + 3 + j);
            EXPECT_EQ(MapHit[20 + i][10 + j], (2 + i + 3 + j) % 15);
        }

    // A copy of one layer replaces it: the popup's paste writes that layer alone again.
    SelRect = {0, 0, 1, 1};
    ASSERT_TRUE(CopySelection(TLayerId::Fore));
    EXPECT_FALSE(ClipAllLayers);
    EXPECT_EQ(ClipboardBlock().layers, 1);
    EXPECT_EQ(ClipboardBlock().layer, TLayerId::Fore);
}

TEST(Clipboard, FlipsReorderCellsOfEveryLayerAsTheStampDoes)
{
    TClipBlock block{3, TLayerId::Back, 3, 2, {0, 0}, {}};
    for (uint16_t v = 0; v < 18; ++v)
        block.values.push_back(v); // layer k, column i, row j: 6k + 2i + j
    TClipBlock leftRight = block;
    leftRight.Flip(true);
    TClipBlock upDown = block;
    upDown.Flip(false);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                // For example, column 0 of layer 0 was (0, 1) and takes (4, 5) from column 2.
                EXPECT_EQ(leftRight.At(k, i, j), block.At(k, 2 - i, j));
                EXPECT_EQ(upDown.At(k, i, j), block.At(k, i, 1 - j));
            }
    leftRight.Flip(true);
    EXPECT_EQ(leftRight, block);
}

TEST(Clipboard, EmptyCellsEmptiesTheSelectionOnTheStageOnly)
{
    NumberedStage();
    MapHit[31][27] = HitNone; // empty already: no change
    const TStageCopy before;
    // Only columns 30 and 31 and rows 26 and 27 lie on the stage, and one of those four cells is
    // empty already, which leaves three changes.
    const TCellChanges changes = EmptyCells({30, 26, 40, 40}, TLayerId::Hit);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(MapHit[30][26], HitNone);
    EXPECT_EQ(MapBack, before.back);
    EXPECT_TRUE(EmptyCells({-1, -1, -1, -1}, TLayerId::Back).empty());

    EmptyCells({0, 0, 2, 1}, TLayerId::Back, true);
    EXPECT_EQ(MapBack[1][0], ChipNone);
    EXPECT_EQ(MapFore[1][0], ChipNone);
    EXPECT_EQ(MapHit[1][0], HitNone);
    EXPECT_EQ(MapBack[2][0], 200);
}

TEST(Clipboard, MoveLeavesEmptyCellsBehindAndUndoRestoresBothPlaces)
{
    struct Case {
        const char* what;
        TRect rect;
        bool all;
        int64_t dx, dy;
    };
    const Case cases[] = {
        {"inside the stage", {2, 2, 5, 4}, false, 10, 5},
        {"overlapping its old place", {2, 2, 5, 4}, false, 1, 1},
        {"across the right edge", {26, 2, 30, 6}, false, 4, 0},
        {"across the top-left corner", {1, 1, 4, 4}, true, -2, -3},
        {"wholly off the stage", {1, 1, 4, 4}, true, -100, 0},
        {"all layers overlapping", {4, 4, 9, 9}, true, -2, 2},
    };
    for (const Case& c : cases) {
        NumberedStage();
        const TStageCopy before;
        const TCellChanges changes = MoveCells(c.rect, TLayerId::Fore, c.all, c.dx, c.dy);
        // Every cell against a move done by hand: empty the old place, then write the block.
        TStageCopy expected = before;
        // Emptying has to be finished before anything is written. Moved by (1, 1), cell (2, 2)
        // lands on (3, 3), which is itself an old cell and would be emptied again in a single
        // pass.
        for (int32_t col = c.rect.Left; col < c.rect.Right; ++col)
            for (int32_t row = c.rect.Top; row < c.rect.Bottom; ++row) {
                expected.fore[col][row] = ChipNone;
                if (c.all) {
                    expected.back[col][row] = ChipNone;
                    expected.hit[col][row] = HitNone;
                }
            }
        for (int32_t col = c.rect.Left; col < c.rect.Right; ++col)
            for (int32_t row = c.rect.Top; row < c.rect.Bottom; ++row) {
                const int64_t to = col + c.dx, down = row + c.dy;
                if (!MapFore.Contains(to, down))
                    continue;
                expected.fore[int32_t(to)][int32_t(down)] = before.fore[col][row];
                if (c.all) {
                    expected.back[int32_t(to)][int32_t(down)] = before.back[col][row];
                    expected.hit[int32_t(to)][int32_t(down)] = before.hit[col][row];
                }
            }
        EXPECT_TRUE(TStageCopy() == expected) << c.what;

        // Each cell once, so that writing the old values back restores both places.
        std::vector<std::tuple<TLayerId, int32_t, int32_t>> cells;
        // With no cell listed twice, the order of writing back does not matter. A cell listed once
        // as emptied and again as filled would end up empty when its old values are written in
        // that order.
        for (const TCellChange& change : changes)
            cells.emplace_back(change.layer, change.cell.column, change.cell.row);
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << c.what;
        for (const TCellChange& change : changes)
            WriteLayerCell(change.layer, change.cell, change.before);
        EXPECT_TRUE(TStageCopy() == before) << c.what;
    }

    // Onto itself: nothing changes.
    NumberedStage();
    EXPECT_TRUE(MoveCells({2, 2, 5, 4}, TLayerId::Back, false, 0, 0).empty());
}
