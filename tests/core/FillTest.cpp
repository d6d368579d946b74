// The fills and the stamp without a window: the bucket against a plain breadth-first fill, the
// rectangle, what their records cost and how they restore the stage, and the stamp's blocks,
// flips, edges and strokes.
#include "Fixtures.h"
#include "stage/Fill.h"
#include "stage/History.h"
#include "stage/Stamp.h"
#include "stage/StageLayers.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A layer drawn in text: one string a row. '.', '#' and 'o' are three values, ' ' the layer's
// empty value.
using TPicture = std::vector<std::string>;

uint16_t ValueOf(char c, TLayerId layer)
{
    const bool hit = layer == TLayerId::Hit;
    switch (c) {
    case '.': return hit ? 1 : 5;
    case '#': return hit ? 2 : 700;
    case 'o': return hit ? 3 : 9;
    default: return EmptyValue(layer);
    }
}

// A stage of the picture's size whose edit layer holds the picture; the other two layers hold
// values of their own, so that a fill that strays shows.
void StageOf(TLayerId layer, const TPicture& picture)
{
    FreshStage();
    const int32_t rows = int32_t(picture.size()), columns = int32_t(picture[0].size());
    ResizeStage(columns * CellSize, rows * CellSize);
    MapBack.Fill(11);
    MapFore.Fill(12);
    MapHit.Fill(4);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            WriteLayerCell(layer, {c, r}, ValueOf(picture[size_t(r)][size_t(c)], layer));
}

// The plain fill the scan-line one must agree with: breadth first from the cell, one cell at a
// time, on a copy of the stage.
TStageLayers ReferenceFill(TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within)
{
    const TStageLayers kept = TStageLayers::OfStage();
    TStageLayers result = kept;
    const auto inside = [&](int64_t c, int64_t r) {
        return MapBack.Contains(c, r) &&
            (!within || (c >= within->Left && c < within->Right && r >= within->Top && r < within->Bottom));
    };
    const std::optional<uint16_t> before = ReadLayerCell(layer, cell);
    if (!before || !inside(cell.column, cell.row))
        return result;
    // Filled on the stage itself, the stage kept aside meanwhile: a cell not yet reached still
    // holds its value before.
    result.SwapWithStage();
    std::vector<bool> seen(size_t(MapBack.Columns()) * size_t(MapBack.Rows()));
    std::deque<TCell> queue{cell};
    seen[size_t(cell.column) * size_t(MapBack.Rows()) + size_t(cell.row)] = true;
    while (!queue.empty()) {
        const TCell at = queue.front();
        queue.pop_front();
        WriteLayerCell(layer, at, value);
        for (const TCell next : {TCell{at.column - 1, at.row}, TCell{at.column + 1, at.row},
                 TCell{at.column, at.row - 1}, TCell{at.column, at.row + 1}}) {
            if (!inside(next.column, next.row))
                continue;
            const size_t index = size_t(next.column) * size_t(MapBack.Rows()) + size_t(next.row);
            if (!seen[index] && ReadLayerCell(layer, next) == *before) {
                seen[index] = true;
                queue.push_back(next);
            }
        }
    }
    result.SwapWithStage();
    return result;
}

// Runs the fill on the stage and checks it against the reference: the stage afterwards, what the
// change says, its size, and that it puts back the stage before and the stage after exactly.
void ExpectFillAsReference(TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within)
{
    const TStageLayers before = TStageLayers::OfStage();
    const std::optional<uint16_t> clicked = ReadLayerCell(layer, cell);
    const TStageLayers expected = ReferenceFill(layer, cell, value, within);
    const std::optional<TRegionChange> change = FillRegion(layer, cell, value, within);
    const TStageLayers after = TStageLayers::OfStage();
    ASSERT_EQ(after, expected);
    if (after == before) {
        EXPECT_FALSE(change) << "a fill that changed nothing reports a change";
        return;
    }
    ASSERT_TRUE(change);
    size_t changed = 0;
    for (const auto& [a, b] : {std::pair(&before.back, &after.back), std::pair(&before.fore, &after.fore)})
        for (int32_t c = 0; c < a->Columns(); ++c)
            for (int32_t r = 0; r < a->Rows(); ++r)
                changed += (*a)[c][r] != (*b)[c][r];
    for (int32_t c = 0; c < before.hit.Columns(); ++c)
        for (int32_t r = 0; r < before.hit.Rows(); ++r)
            changed += before.hit[c][r] != after.hit[c][r];
    EXPECT_EQ(change->cells.Count(), changed);
    EXPECT_EQ(change->layer, layer);
    EXPECT_EQ(change->before, std::vector<uint16_t>{*clicked});
    EXPECT_EQ(change->after, ReadLayerCell(layer, cell));
    EXPECT_LE(change->cells.Bytes(), 3 * change->cells.Count());

    PutRegionBefore(*change);
    EXPECT_EQ(TStageLayers::OfStage(), before);
    PutRegionAfter(*change);
    EXPECT_EQ(TStageLayers::OfStage(), after);
}

} // namespace

TEST(Fill, TheRegionIsWhatAPlainFillReaches)
{
    struct Case {
        const char* what;
        TLayerId layer;
        TPicture picture;
        TCell cell;
        char value;
        std::optional<TRect> within;
    };
    const TPicture open(9, std::string(12, '.'));
    const TPicture rooms{
        "....#.......",
        "....#.......",
        "#####..##...",
        "....#..#o#..",
        "....#..###..",
        "....#.......",
    };
    // The two halves touch only at the corners of the wall's cells.
    const TPicture diagonal{
        "...#",
        "..#.",
        ".#..",
        "#...",
    };
    const TPicture checkerboard{
        ".#.#.#",
        "#.#.#.",
        ".#.#.#",
        "#.#.#.",
    };
    // A ring along every edge round a wall, and a comb whose teeth reach the bottom edge.
    const TPicture ring{
        ".......",
        ".#####.",
        ".#ooo#.",
        ".#####.",
        ".......",
    };
    const TPicture comb{
        "........",
        ".#.#.#.#",
        ".#.#.#.#",
        ".#.#.#.#",
    };
    const TPicture spiral{
        "..........",
        "########..",
        ".......#..",
        ".#####.#..",
        ".#...#.#..",
        ".#.#.#.#..",
        ".#.###.#..",
        ".#.....#..",
        ".#######..",
        "..........",
    };
    const TPicture empties{
        "  #   ",
        "  #   ",
        "###   ",
        "      ",
    };
    const Case cases[] = {
        {"open area from the middle", TLayerId::Back, open, {5, 4}, 'o', {}},
        {"open area from a corner", TLayerId::Fore, open, {11, 8}, 'o', {}},
        {"rooms: the top-left room", TLayerId::Back, rooms, {1, 1}, 'o', {}},
        {"rooms: the rest round the box", TLayerId::Back, rooms, {11, 5}, 'o', {}},
        {"rooms: the walls", TLayerId::Back, rooms, {4, 0}, 'o', {}},
        {"rooms: the box's inside", TLayerId::Back, rooms, {8, 3}, '.', {}},
        {"diagonal: the upper half does not leak", TLayerId::Back, diagonal, {0, 0}, 'o', {}},
        {"diagonal: the lower half does not leak", TLayerId::Hit, diagonal, {3, 3}, 'o', {}},
        {"diagonal: the wall is four regions", TLayerId::Fore, diagonal, {2, 1}, 'o', {}},
        {"checkerboard: one cell", TLayerId::Back, checkerboard, {2, 2}, 'o', {}},
        {"ring along every edge", TLayerId::Back, ring, {0, 0}, 'o', {}},
        {"ring from the right edge", TLayerId::Hit, ring, {6, 2}, '#', {}},
        {"comb from its back", TLayerId::Fore, comb, {7, 0}, 'o', {}},
        {"comb's walls stay apart", TLayerId::Fore, comb, {1, 3}, 'o', {}},
        {"spiral inward", TLayerId::Back, spiral, {0, 0}, 'o', {}},
        {"spiral's corridor inside", TLayerId::Back, spiral, {4, 4}, 'o', {}},
        {"empty chips filled", TLayerId::Back, empties, {0, 0}, '.', {}},
        {"empty chips round the wall", TLayerId::Fore, empties, {5, 0}, 'o', {}},
        {"empty hit values filled", TLayerId::Hit, empties, {4, 3}, '#', {}},
        {"chips emptied", TLayerId::Back, open, {3, 3}, ' ', {}},
        {"hit values emptied", TLayerId::Hit, rooms, {0, 5}, ' ', {}},
        {"inside the selection", TLayerId::Back, open, {3, 3}, 'o', TRect{2, 1, 6, 5}},
        {"selection of one cell", TLayerId::Fore, open, {3, 3}, 'o', TRect{3, 3, 4, 4}},
        {"selection beyond the stage", TLayerId::Back, rooms, {10, 4}, 'o', TRect{6, 3, 1000, 1000}},
        {"selection that splits a room", TLayerId::Back, rooms, {0, 0}, 'o', TRect{0, 0, 2, 6}},
        {"click outside the selection", TLayerId::Back, open, {7, 7}, 'o', TRect{2, 1, 6, 5}},
        {"click on a cell that holds the value", TLayerId::Back, rooms, {0, 0}, '.', {}},
        {"click on a wall that holds the value", TLayerId::Hit, rooms, {4, 0}, '#', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageOf(c.layer, c.picture);
        ExpectFillAsReference(c.layer, c.cell, ValueOf(c.value, c.layer), c.within);
    }
}

TEST(Fill, ClicksBeyondTheStageOrOnNoLayerChangeNothing)
{
    StageOf(TLayerId::Back, TPicture(4, std::string(5, '.')));
    const TStageLayers before = TStageLayers::OfStage();
    for (const TCell cell :
        {TCell{-1, 0}, TCell{0, -1}, TCell{5, 0}, TCell{0, 4}, TCell{INT32_MAX, INT32_MAX}, TCell{INT32_MIN, 2}})
        EXPECT_FALSE(FillRegion(TLayerId::Back, cell, 9, std::nullopt)) << cell.column << ", " << cell.row;
    for (const TLayerId layer : {TLayerId(-1), TLayerId(3)})
        EXPECT_FALSE(FillRegion(layer, {1, 1}, 9, std::nullopt));
    // The hit layer takes the low 8 bits: 0x105 is the value 5 that the cells hold.
    StageOf(TLayerId::Hit, TPicture(4, std::string(5, '.')));
    MapHit.Fill(5);
    EXPECT_FALSE(FillRegion(TLayerId::Hit, {1, 1}, 0x105, std::nullopt));
    const std::optional<TRegionChange> change = FillRegion(TLayerId::Hit, {1, 1}, 0x107, std::nullopt);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->after, 7);
    EXPECT_EQ(MapHit, THitLayer(5, 4, 7));
    StageOf(TLayerId::Back, TPicture(4, std::string(5, '.')));
    EXPECT_EQ(TStageLayers::OfStage(), before);
}

TEST(Fill, EveryShapeAndSizeAgreesWithThePlainFill)
{
    // Stages of one row, one column and odd sizes, with few values so that regions are ragged,
    // and selections anywhere, also partly off the stage.
    std::mt19937 random(24);
    const auto below = [&](int n) { return int(random() % uint32_t(n)); };
    for (const auto& [columns, rows] :
        std::vector<std::pair<int, int>>{{1, 1}, {1, 40}, {40, 1}, {7, 5}, {37, 23}, {64, 3}, {3, 70}, {65, 65}}) {
        for (int round = 0; round < 12; ++round) {
            const TLayerId layer = TLayerId(round % 3);
            TPicture picture(size_t(rows), std::string(size_t(columns), '.'));
            const char* const values = round % 2 ? ".#" : ".# ";
            for (std::string& row : picture)
                for (char& c : row)
                    c = values[below(round % 2 ? 2 : 3)];
            StageOf(layer, picture);
            std::optional<TRect> within;
            if (round % 4 == 3) {
                const int32_t left = below(columns + 2) - 1, top = below(rows + 2) - 1;
                within = TRect{left, top, left + below(columns + 1) + 1, top + below(rows + 1) + 1};
            }
            SCOPED_TRACE(testing::Message() << columns << " x " << rows << ", round " << round);
            ExpectFillAsReference(layer, {below(columns), below(rows)}, ValueOf('o', layer), within);
        }
    }
}

TEST(Fill, ACombWithMoreTeethThanTheRunsKeptAtOnceIsFilledWhole)
{
    // The spine in column 0 finds 2,500 teeth of one cell in column 1 at once, more than the fill
    // keeps on its stack for a stage of this size: the rest wait as bits. Every second tooth
    // leads on to a third column.
    TPicture picture(5000, "...");
    for (size_t r = 0; r < picture.size(); ++r) {
        if (r % 2)
            picture[r][1] = '#';
        picture[r][2] = r % 4 == 0 ? '.' : '#';
    }
    StageOf(TLayerId::Back, picture);
    ExpectFillAsReference(TLayerId::Back, {0, 4999}, ValueOf('o', TLayerId::Back), std::nullopt);
}

TEST(Fill, TheRecordTakesAtMostThreeBytesACellAndTheStepRestoresTheStage)
{
    // A whole layer (one bit a cell), a thin diagonal across a wide rectangle (3 bytes a cell,
    // where its rectangle's bits would cost more) and one cell.
    struct Case {
        const char* what;
        int32_t columns, rows;
        std::function<bool(int32_t, int32_t)> inRegion;
        double bytesPerCell; // at most
    };
    const Case cases[] = {
        {"whole layer", 300, 200, [](int32_t, int32_t) { return true; }, 0.126},
        {"staircase", 300, 300, [](int32_t c, int32_t r) { return r == c || r == c + 1; }, 3},
        {"one cell", 50, 50, [](int32_t c, int32_t r) { return c == 20 && r == 30; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStage();
        ResizeStage(c.columns * CellSize, c.rows * CellSize);
        TCell seed{-1, -1};
        for (int32_t i = 0; i < c.columns; ++i)
            for (int32_t j = 0; j < c.rows; ++j) {
                MapFore[i][j] = c.inRegion(i, j) ? 3 : 4;
                if (c.inRegion(i, j) && seed.column < 0)
                    seed = {i, j};
            }
        const TStageLayers before = TStageLayers::OfStage();
        std::optional<TRegionChange> change = FillRegion(TLayerId::Fore, seed, 8, std::nullopt);
        ASSERT_TRUE(change);
        const size_t cells = change->cells.Count();
        EXPECT_LE(double(change->cells.Bytes()), c.bytesPerCell * double(cells) + 3);

        TStageHistory& history = StageHistory();
        history.Clear();
        history.RecordRegion(std::move(*change), QStringLiteral("塗りつぶし"));
        ASSERT_EQ(history.Count(), 1);
        // The step beyond its cells: the step object, its name and the one value before.
        EXPECT_LE(double(history.Bytes()), c.bytesPerCell * double(cells) + 256);
        EXPECT_EQ(history.Bytes(), history.CountBytes());
        const TStageLayers after = TStageLayers::OfStage();
        EXPECT_EQ(history.Undo(), TStepKind::Cells);
        EXPECT_EQ(TStageLayers::OfStage(), before);
        EXPECT_EQ(history.Redo(), TStepKind::Cells);
        EXPECT_EQ(TStageLayers::OfStage(), after);
        EXPECT_EQ(history.UndoName(), QStringLiteral("塗りつぶし"));
    }
    // An empty change is no step.
    StageHistory().Clear();
    StageHistory().RecordRegion({});
    EXPECT_EQ(StageHistory().Count(), 0);
}

TEST(FillRectangle, FillsTheRectangleCutToTheLayerAndRestoresMixedValues)
{
    struct Case {
        const char* what;
        TLayerId layer;
        TRect rect;
        uint16_t value;
        TRect filled; // none when Left == Right
    };
    const Case cases[] = {
        {"inside", TLayerId::Back, {2, 3, 6, 5}, 9, {2, 3, 6, 5}},
        {"one cell", TLayerId::Fore, {0, 0, 1, 1}, 9, {0, 0, 1, 1}},
        {"over every edge", TLayerId::Back, {-5, -5, 1000, 1000}, 9, {0, 0, 32, 28}},
        {"far off, wide arithmetic", TLayerId::Back, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 9, {0, 0, 32, 28}},
        {"beyond the stage", TLayerId::Fore, {32, 0, 40, 5}, 9, {0, 0, 0, 0}},
        {"empty rectangle", TLayerId::Back, {5, 5, 5, 9}, 9, {0, 0, 0, 0}},
        {"hit layer, low 8 bits", TLayerId::Hit, {30, 26, 40, 40}, 0x1203, {30, 26, 32, 28}},
        {"emptied", TLayerId::Hit, {1, 1, 4, 4}, HitNone, {1, 1, 4, 4}},
        {"no layer", TLayerId(3), {1, 1, 4, 4}, 9, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStage();
        // Mixed values, and cells that hold the value already.
        for (int32_t i = 0; i < MapBack.Columns(); ++i)
            for (int32_t j = 0; j < MapBack.Rows(); ++j) {
                MapBack[i][j] = uint16_t((i + j) % 3 == 0 ? 9 : i * 100 + j);
                MapFore[i][j] = uint16_t(i % 2 ? 9 : j);
                MapHit[i][j] = uint8_t(j % 4 == 0 ? 3 : i % 16);
            }
        const TStageLayers before = TStageLayers::OfStage();
        TStageLayers expected = before;
        expected.SwapWithStage();
        for (int32_t i = c.filled.Left; i < c.filled.Right; ++i)
            for (int32_t j = c.filled.Top; j < c.filled.Bottom; ++j)
                WriteLayerCell(c.layer, {i, j}, c.value);
        expected.SwapWithStage();

        const std::optional<TRegionChange> change = FillRectangle(c.layer, c.rect, c.value);
        EXPECT_EQ(TStageLayers::OfStage(), expected);
        EXPECT_EQ(change.has_value(), expected != before);
        if (!change)
            continue;
        PutRegionBefore(*change);
        EXPECT_EQ(TStageLayers::OfStage(), before);
        PutRegionAfter(*change);
        EXPECT_EQ(TStageLayers::OfStage(), expected);
    }
    // Cells that all held one value keep that one value only: the step holds a bit a cell (112
    // bytes) and its constant.
    FreshStage();
    std::optional<TRegionChange> change = FillRectangle(TLayerId::Back, {0, 0, 32, 28}, 1);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->before, std::vector<uint16_t>{ChipNone});
    EXPECT_EQ(change->cells.Count(), 32u * 28u);
    StageHistory().Clear();
    StageHistory().RecordRegion(std::move(*change));
    EXPECT_LE(StageHistory().Bytes(), 112u + 256u);
    StageHistory().Clear();
}

TEST(Stamp, BlocksFromTheSheetAndFromTheLayerAndWhereTheyApply)
{
    FreshStage();
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    // Chips 18, 19, 20 over 34, 35, 36: column by column.
    TakeStampFromSheet({2, 1, 5, 3});
    EXPECT_EQ(PenStamp.width, 3);
    EXPECT_EQ(PenStamp.height, 2);
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{18, 34, 19, 35, 20, 36}));
    EXPECT_EQ(CurMapChip, 18);
    EXPECT_TRUE(StampCovers(TLayerId::Back));
    EXPECT_TRUE(StampCovers(TLayerId::Fore));
    EXPECT_FALSE(StampCovers(TLayerId::Hit));
    EXPECT_FALSE(StampCovers(TLayerId(3)));
    // One chip is no block.
    TakeStampFromSheet({7, 4, 8, 5});
    EXPECT_EQ(CurMapChip, 71);
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    EXPECT_FALSE(PenStamp.sheetBlock);

    // From the layers, cut down to them; the hit layer's stamp is for the hit layer only.
    for (int32_t c = 0; c < 32; ++c)
        for (int32_t r = 0; r < 28; ++r) {
            MapFore[c][r] = uint16_t(c * 100 + r);
            MapHit[c][r] = uint8_t(c + r);
        }
    MapFore[31][27] = ChipNone;
    ASSERT_TRUE(TakeStampFromLayer(TLayerId::Fore, {30, 26, 40, 40}));
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{3026, 3027, 3126, ChipNone}));
    EXPECT_FALSE(PenStamp.sheetBlock);
    ASSERT_TRUE(TakeStampFromLayer(TLayerId::Hit, {-3, 0, 1, 2}));
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{0, 1}));
    EXPECT_TRUE(StampCovers(TLayerId::Hit));
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    // Less than two cells on the layer, or no layer: the stamp stays.
    const std::vector<uint16_t> kept = PenStamp.values;
    EXPECT_FALSE(TakeStampFromLayer(TLayerId::Back, {31, 27, 50, 50}));
    EXPECT_FALSE(TakeStampFromLayer(TLayerId::Back, {32, 0, 50, 50}));
    EXPECT_FALSE(TakeStampFromLayer(TLayerId(5), {0, 0, 4, 4}));
    EXPECT_EQ(PenStamp.values, kept);
    EXPECT_TRUE(DropStamp());
    EXPECT_FALSE(DropStamp());
    EXPECT_FALSE(StampCovers(TLayerId::Hit));
}

TEST(Stamp, RandomValuesComeAsOftenAsTheBlockHoldsThem)
{
    PenStamp = {};
    PenStamp.width = 2;
    PenStamp.height = 2;
    PenStamp.values = {4, 4, 9, 4};
    StampRandom = true;
    EXPECT_TRUE(StampRandomCovers(TLayerId::Back));
    EXPECT_FALSE(StampRandomCovers(TLayerId::Hit));
    SeedStampRandom(7);
    std::map<uint16_t, int> drawn;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i)
        ++drawn[RandomStampValue()];
    EXPECT_EQ(drawn.size(), 2u);
    // 6000 fours expected; the spread of the count is about 39.
    EXPECT_NEAR(drawn[4], draws * 3 / 4, 250);
    EXPECT_EQ(drawn[4] + drawn[9], draws);

    PenStamp = {};
    EXPECT_FALSE(StampRandomCovers(TLayerId::Back)) << "a stamp of one cell is not drawn at random";
    StampRandom = false;
}

// A rectangle or a region filled at random: each cell gets a value of the block, with the block's
// shares; undo gives back every cell as it was and redo draws the very same values again, while
// the step holds no value a cell.
TEST(Fill, ValuesDrawnAtRandomUndoAndRedoExactly)
{
    FreshStage();
    ResizeStage(4 * 512, 4 * 448); // 128 x 112 cells
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r)
            MapBack[c][r] = uint16_t(c < 64 ? (c * 7 + r) % 50 : 60); // the right half one region
    const TRandomValues values{{4, 4, 9, 4}, 0x5eed};
    for (const bool region : {false, true}) {
        SCOPED_TRACE(region ? "bucket" : "rectangle");
        const TStageLayers before = TStageLayers::OfStage();
        std::optional<TRegionChange> change;
        if (region) {
            change = FindFillRegion(TLayerId::Back, {100, 50}, 61, std::nullopt);
            ASSERT_TRUE(change);
            change->afterDrawn = values;
            PutRegionAfter(*change);
        } else {
            change = FillRectangleAtRandom(TLayerId::Back, {-3, 10, 64, 90}, values);
        }
        ASSERT_TRUE(change);
        const TRect filled = region ? TRect{64, 0, 128, 112} : TRect{0, 10, 64, 90};
        EXPECT_EQ(change->cells.Count(), size_t(64) * size_t(filled.Bottom - filled.Top));
        std::map<uint16_t, size_t> drawn;
        for (int32_t c = 0; c < MapBack.Columns(); ++c)
            for (int32_t r = 0; r < MapBack.Rows(); ++r)
                if (c >= filled.Left && c < filled.Right && r >= filled.Top && r < filled.Bottom)
                    ++drawn[MapBack[c][r]];
                else
                    ASSERT_EQ(MapBack[c][r], before.back[c][r]) << c << ',' << r;
        ASSERT_EQ(drawn.size(), 2u);
        // Three quarters fours; the spread of the count is below 40.
        EXPECT_NEAR(double(drawn[4]) / double(change->cells.Count()), 0.75, 0.03);
        const TStageLayers after = TStageLayers::OfStage();

        // A bit a cell, the values before (one for the bucket's region), the block: nothing a cell
        // for the values drawn.
        const size_t most = change->cells.Count() / 8 + change->before.size() * sizeof(uint16_t) + 512;
        EXPECT_EQ(change->before.size() == 1, region);
        StageHistory().Clear();
        StageHistory().RecordRegion(std::move(*change));
        EXPECT_LE(StageHistory().Bytes(), most);
        StageHistory().Undo();
        EXPECT_EQ(TStageLayers::OfStage(), before);
        StageHistory().Redo();
        EXPECT_EQ(TStageLayers::OfStage(), after);
        StageHistory().Clear();
    }
}

TEST(Stamp, FlipsReorderTheCellsAndTwiceGiveTheStampBack)
{
    FreshStage();
    TakeStampFromSheet({0, 0, 3, 2}); // columns (0, 16), (1, 17), (2, 18)
    const std::vector<uint16_t> original = PenStamp.values;
    ASSERT_TRUE(FlipStamp(true));
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{2, 18, 1, 17, 0, 16}));
    ASSERT_TRUE(FlipStamp(true));
    EXPECT_EQ(PenStamp.values, original);
    ASSERT_TRUE(FlipStamp(false));
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{16, 0, 17, 1, 18, 2}));
    ASSERT_TRUE(FlipStamp(false));
    EXPECT_EQ(PenStamp.values, original);
    EXPECT_EQ(PenStamp.sheetBlock, (TRect{0, 0, 3, 2}));
    DropStamp();
    EXPECT_FALSE(FlipStamp(true));
}

TEST(Stamp, PutDownCutAtTheEdgesAndNoCellTwiceInAStroke)
{
    FreshStage();
    TakeStampFromSheet({0, 0, 3, 2}); // 0 1 2 / 16 17 18
    struct Case {
        const char* what;
        int64_t column, row;
        std::vector<TCellChange> changes; // in the order the stamp's columns go
    };
    const auto back = [](int32_t c, int32_t r, uint16_t v) { return TCellChange{TLayerId::Back, {c, r}, ChipNone, v}; };
    const Case cases[] = {
        {"inside", 4, 5, {back(4, 5, 0), back(4, 6, 16), back(5, 5, 1), back(5, 6, 17), back(6, 5, 2), back(6, 6, 18)}},
        {"over the right and bottom edges", 30, 27, {back(30, 27, 0), back(31, 27, 1)}},
        {"over the left and top edges", -2, -1, {back(0, 0, 18)}},
        {"far off", INT32_MIN, INT32_MAX, {}},
        {"beyond the right edge", 32, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapBack.Fill(ChipNone);
        TStampStroke stroke;
        stroke.Begin();
        EXPECT_EQ(PutStamp(TLayerId::Back, c.column, c.row, stroke), c.changes);
        for (const TCellChange& change : c.changes)
            EXPECT_EQ(MapBack[change.cell.column][change.cell.row], change.after);
    }

    // A drag one cell right: the block's second place overlaps the first; the overlap keeps the
    // first values, only the new column is painted. A new stroke paints it again.
    MapBack.Fill(ChipNone);
    TStampStroke stroke;
    stroke.Begin();
    PutStamp(TLayerId::Back, 4, 5, stroke);
    const TCellChanges second = PutStamp(TLayerId::Back, 5, 5, stroke);
    EXPECT_EQ(second, (TCellChanges{back(7, 5, 2), back(7, 6, 18)}));
    EXPECT_EQ(MapBack[5][5], 1);
    EXPECT_TRUE(PutStamp(TLayerId::Back, 4, 5, stroke).empty());
    stroke.Begin();
    EXPECT_EQ(PutStamp(TLayerId::Back, 5, 5, stroke).size(), 4u); // (5..6, 5..6) take the new block's values
    EXPECT_EQ(MapBack[5][5], 0);

    // The hit layer takes the low 8 bits.
    MapBack[4][5] = 0x1207;
    ASSERT_TRUE(TakeStampFromLayer(TLayerId::Back, {4, 5, 6, 7}));
    stroke.Begin();
    const TCellChanges hit = PutStamp(TLayerId::Hit, 0, 0, stroke);
    ASSERT_EQ(hit.size(), 4u);
    EXPECT_EQ(hit[0], (TCellChange{TLayerId::Hit, {0, 0}, HitNone, 7}));
    EXPECT_EQ(MapHit[0][0], 7);
}
