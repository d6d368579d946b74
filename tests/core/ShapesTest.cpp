// The line and the ellipse of cells against plain references: the line against the exact line
// through the cells' centres, the ellipse against its equation at every cell's centre.
#include "stage/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Text(TCell cell) { return "(" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ")"; }

using TCellSet = std::set<std::pair<int32_t, int32_t>>;

// The set drops repeated cells and their order. A test that finds the set smaller than the vector
// has therefore found a duplicate, and two sets compare equal whatever order the cells were drawn
// in.
TCellSet SetOf(const std::vector<TCell>& cells)
{
    TCellSet set;
    for (const TCell cell : cells)
        set.insert({cell.column, cell.row});
    return set;
}

struct TLineCase {
    const char* name;
    TCell from, to;
};

// Every octant, both ways along each axis and diagonal, a single cell, and lines long and
// shallow or steep, some through negative cells.
const TLineCase LineCases[] = {
    {"one cell", {3, 4}, {3, 4}},
    {"right", {0, 0}, {9, 0}},
    {"left", {9, 2}, {0, 2}},
    {"down", {1, 0}, {1, 7}},
    {"up", {1, 7}, {1, 0}},
    {"diagonal down right", {0, 0}, {6, 6}},
    {"diagonal up left", {6, 6}, {0, 0}},
    {"diagonal down left", {6, 0}, {0, 6}},
    {"diagonal up right", {0, 6}, {6, 0}},
    {"octant 1", {0, 0}, {7, 3}},
    {"octant 2", {0, 0}, {3, 7}},
    {"octant 3", {0, 0}, {-3, 7}},
    {"octant 4", {0, 0}, {-7, 3}},
    {"octant 5", {0, 0}, {-7, -3}},
    {"octant 6", {0, 0}, {-3, -7}},
    {"octant 7", {0, 0}, {3, -7}},
    {"octant 8", {0, 0}, {7, -3}},
    {"halves at every other step", {0, 0}, {4, 1}},
    {"halves, drawn backward", {4, 1}, {0, 0}},
    {"long shallow", {-50, 10}, {950, 47}},
    {"long steep", {20, 1000}, {-13, -3}},
    {"one step across", {0, 0}, {1, 1}},
    {"knight's move", {2, 2}, {3, 4}},
};

class LineCellsTest : public testing::TestWithParam<TLineCase> { };

TEST_P(LineCellsTest, FollowsTheExactLineOneCellAStepFromEndToEnd)
{
    const TLineCase& c = GetParam();
    const std::vector<TCell> cells = LineCells(c.from, c.to);
    // The differences are taken in 64 bits, so that a subtraction of far-apart coordinates can't
    // overflow.
    const int64_t dx = int64_t(c.to.column) - c.from.column, dy = int64_t(c.to.row) - c.from.row;
    const int64_t steps = std::max(std::abs(dx), std::abs(dy));

    // A line of n steps has n + 1 cells: (0, 0) to (7, 3) takes 7 steps and 8 cells. This must be
    // an ASSERT, since front() and back() below need a cell to read.
    ASSERT_EQ(cells.size(), size_t(steps) + 1);
    EXPECT_EQ(cells.front(), c.from);
    EXPECT_EQ(cells.back(), c.to);
    EXPECT_EQ(SetOf(cells).size(), cells.size()) << "a cell comes twice";
    // On an exact diagonal both axes are equally long and either could lead; the columns are
    // taken.
    const bool alongColumns = std::abs(dx) >= std::abs(dy);
    for (size_t i = 0; i < cells.size(); ++i) {
        // The longer axis moves one cell a step toward `to`.
        const int64_t major = alongColumns ? cells[i].column - c.from.column : cells[i].row - c.from.row;
        const int64_t majorTotal = alongColumns ? dx : dy;
        // The single cell has no direction, so its offset must be 0. Otherwise cell i lies exactly
        // i cells from the start, with the sign of the whole difference.
        EXPECT_EQ(major, majorTotal == 0 ? 0 : int64_t(i) * (majorTotal > 0 ? 1 : -1)) << Text(cells[i]);
        // The shorter axis: no more than half a cell from the exact line at that place.
        if (steps > 0) {
            // Only reached with at least one step, so majorTotal is not 0 here. For (0, 0) to (7,
            // 3) at column 3, t is 3/7 and the exact row about 1.29, which leaves row 1 as the
            // only one within half a cell.
            const double t = double(major) / double(majorTotal);
            const double exact = alongColumns ? c.from.row + t * double(dy) : c.from.column + t * double(dx);
            const double actual = alongColumns ? cells[i].row : cells[i].column;
            // A line may pass exactly midway between two cells, as (0, 0) to (4, 1) does at column
            // 2 with row 0.5. Both rows pass here, and the small margin keeps floating-point error
            // from failing them; which one is right is settled by the rounding test below.
            EXPECT_LE(std::abs(actual - exact), 0.5 + 1e-9) << Text(cells[i]);
        }
        // Neighbours in the list touch by a side or a corner, so the line has no gaps.
        if (i > 0) {
            EXPECT_LE(std::abs(cells[i].column - cells[i - 1].column), 1) << Text(cells[i]);
            EXPECT_LE(std::abs(cells[i].row - cells[i - 1].row), 1) << Text(cells[i]);
        }
    }
}

TEST_P(LineCellsTest, HasTheSameCellsDrawnFromEitherEnd)
{
    // This holds only if a half is rounded by coordinate and not by drawing direction. On (0, 0)
    // to (4, 1), rounding toward the start would give row 0 at column 2 one way and row 1 the
    // other.
    const TLineCase& c = GetParam();
    std::vector<TCell> backward = LineCells(c.to, c.from);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(LineCells(c.from, c.to), backward);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LineCellsTest, testing::ValuesIn(LineCases), [](const testing::TestParamInfo<TLineCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, and the
        // names must differ within the suite. "knight's move" becomes "knight_s_move", so two
        // cases must not differ in punctuation alone.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(LineCells, RoundsAHalfTowardTheLargerCoordinate)
{
    // The exact line meets rows 0.5 and 1.5 at columns 1 and 3.
    const std::vector<TCell> expected{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    // Row 0.5 becoming 1 also rules out rounding halves to the even number, which would give 0
    // there; 1.5 becomes 2 under either rule.
    EXPECT_EQ(LineCells({0, 0}, {4, 2}), expected);
}

// The ellipse's equation at the centre of each cell of the box, in plain floating point.
TCellSet ReferenceEllipse(TRect box)
{
    TCellSet cells;
    // Dividing by 2.0 keeps the half of an odd size: a box 5 wide has a half-width of 2.5.
    const double a = (box.Right - box.Left) / 2.0, b = (box.Bottom - box.Top) / 2.0;
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    for (int32_t j = box.Top; j < box.Bottom; ++j)
        for (int32_t i = box.Left; i < box.Right; ++i) {
            // Cell i spans i to i + 1, so its centre is at i + 0.5. In the box {0, 0, 2, 2} every
            // centre is 0.5 from the middle each way, the sum is 0.5 and all four cells are in.
            const double x = i + 0.5 - cx, y = j + 0.5 - cy;
            if (x * x / (a * a) + y * y / (b * b) <= 1.0)
                cells.insert({i, j});
        }
    return cells;
}

// The cells of a set with all four side neighbours in it.
TCellSet Interior(const TCellSet& cells)
{
    // A cell on the box's border lacks a neighbour and is never interior. A missing diagonal
    // neighbour alone does not count.
    TCellSet inner;
    for (const auto& [i, j] : cells)
        if (cells.count({i - 1, j}) && cells.count({i + 1, j}) && cells.count({i, j - 1}) && cells.count({i, j + 1}))
            inner.insert({i, j});
    return inner;
}

struct TEllipseCase {
    const char* name;
    TRect box;
};

// Odd sizes put the ellipse's middle in a cell's centre, even ones on the border between cells:
// {-3, 2, 8, 13} is centred at (2.5, 7.5), {10, 10, 26, 26} at (18, 18).
const TEllipseCase EllipseCases[] = {
    {"one cell", {4, 4, 5, 5}},
    {"two by two", {0, 0, 2, 2}},
    {"odd circle", {-3, 2, 8, 13}},
    {"even circle", {10, 10, 26, 26}},
    {"odd by even", {0, 0, 9, 4}},
    {"even by odd", {5, -7, 11, 16}},
    {"wide and low", {0, 0, 40, 3}},
    {"two wide, tall", {0, 0, 2, 9}},
    {"one wide", {3, 0, 4, 7}},
    {"one high", {-2, 6, 12, 7}},
    {"large", {100, 200, 163, 241}},
};

class EllipseCellsTest : public testing::TestWithParam<TEllipseCase> { };

TEST_P(EllipseCellsTest, HoldsTheCellsWhoseCentreLiesInTheEllipse)
{
    const TEllipseCase& c = GetParam();
    const std::vector<TCell> cells = EllipseCells(c.box, false);
    EXPECT_EQ(SetOf(cells).size(), cells.size()) << "a cell comes twice";
    EXPECT_EQ(SetOf(cells), ReferenceEllipse(c.box));
}

TEST_P(EllipseCellsTest, OutlineIsTheFilledEllipseLessItsInterior)
{
    const TEllipseCase& c = GetParam();
    const TCellSet filled = ReferenceEllipse(c.box), inner = Interior(filled);
    TCellSet outline;
    // set_difference needs both inputs sorted the same way, which the sets provide. In the two by
    // two box no cell is interior, so the outline is all four cells.
    std::set_difference(
        filled.begin(), filled.end(), inner.begin(), inner.end(), std::inserter(outline, outline.end()));
    const std::vector<TCell> cells = EllipseCells(c.box, true);
    EXPECT_EQ(SetOf(cells).size(), cells.size()) << "a cell comes twice";
    EXPECT_EQ(SetOf(cells), outline);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, EllipseCellsTest, testing::ValuesIn(EllipseCases), [](const testing::TestParamInfo<TEllipseCase>& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(EllipseCells, BoxOneCellWideOrHighIsTheWholeBox)
{
    EXPECT_EQ(EllipseCells({3, 0, 4, 5}, false).size(), 5u);
    // In a single row every cell lacks the neighbours above and below, so the outline is as large
    // as the filled shape.
    EXPECT_EQ(EllipseCells({0, 2, 7, 3}, true).size(), 7u);
}

TEST(EllipseCells, SquareBoxGivesACircleThatIsTheSameTurnedAQuarter)
{
    const TCellSet circle = SetOf(EllipseCells({0, 0, 13, 13}, false));
    TCellSet turned;
    // A quarter turn about the middle cell (6, 6) takes (i, j) to (12 - j, i), for example (6, 0)
    // to (12, 6).
    for (const auto& [i, j] : circle)
        turned.insert({12 - j, i});
    EXPECT_EQ(turned, circle);
    // The middles of the sides are in, the corners out.
    EXPECT_TRUE(circle.count({6, 0}) && circle.count({0, 6}) && circle.count({12, 6}) && circle.count({6, 12}));
    // A corner's centre is 6 from the middle each way with a radius of 6.5: 72 / 42.25 is well
    // over 1.
    EXPECT_FALSE(circle.count({0, 0}) || circle.count({12, 12}));
}

// The vectors are compared directly, so the order counts too: row by row from the top, each from
// left to right. Right and Bottom are exclusive, which makes {4, 4, 4, 9} empty.
TEST(RectangleOutline, HoldsTheCellsOnTheRectanglesSidesOnce)
{
    const struct {
        TRect rect;
        std::vector<TCell> cells;
    } cases[] = {
        {{2, 3, 5, 6}, {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}},
        {{0, 0, 1, 1}, {{0, 0}}},
        {{0, 0, 1, 3}, {{0, 0}, {0, 1}, {0, 2}}},
        {{0, 0, 3, 1}, {{0, 0}, {1, 0}, {2, 0}}},
        {{-1, -1, 1, 1}, {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}},
        {{4, 4, 4, 9}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectangleOutline(c.rect), c.cells)
            << c.rect.Left << ',' << c.rect.Top << ',' << c.rect.Right << ',' << c.rect.Bottom;
}

TEST(EllipseCells, EmptyBoxHasNoCells)
{
    EXPECT_TRUE(EllipseCells({5, 5, 5, 9}, false).empty());
    // Right may even lie left of Left; that counts as empty too.
    EXPECT_TRUE(EllipseCells({5, 5, 2, 9}, true).empty());
}

TEST(EllipseCells, CircleTooLargeForSixtyFourBitProductsIsStillRound)
{
    // The squared sizes multiplied exceed 64 bits.
    const int32_t size = 60000;
    const std::vector<TCell> outline = EllipseCells({0, 0, size, size}, true);
    const TCellSet cells = SetOf(outline);
    // The row through the middle meets the outline once at each side. A wrapped product would put
    // cells in or out wrongly and change the count.
    EXPECT_EQ(std::count_if(outline.begin(), outline.end(), [](TCell c) { return c.row == size / 2; }), 2);
    EXPECT_TRUE(cells.count({0, size / 2}) && cells.count({size - 1, size / 2}));
    EXPECT_TRUE(cells.count({size / 2, 0}) && cells.count({size / 2 - 1, size - 1}));
    EXPECT_FALSE(cells.count({0, 0}) || cells.count({size - 1, size - 1}));
}

} // namespace
