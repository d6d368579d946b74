#include "stage/Shapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// floor(numerator / denominator) for a positive denominator.
int64_t FloorDiv(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    return numerator % denominator < 0 ? quotient - 1 : quotient;
}

// The cells of each row of the ellipse in a box: from Left + cut to Right - cut, where cut is the
// row's number of cells left out on either side (the ellipse is as wide to either side of its
// centre). All in doubled units, so that every centre is a whole number: a cell's centre lies
// x = 2i + 1 - (Left + Right) from the box's centre, the half-axes are the box's width w and
// height h, and the centre is inside when x^2 h^2 + y^2 w^2 <= w^2 h^2. The products can exceed
// 64 bits on a stage of the largest size.
struct TEllipseRows {
    TRect box;

    bool Inside(int64_t i, int64_t j) const
    {
        using Wide = __int128;
        const Wide w = Wide(box.Right) - box.Left, h = Wide(box.Bottom) - box.Top;
        const Wide x = 2 * Wide(i) + 1 - (Wide(box.Left) + box.Right);
        const Wide y = 2 * Wide(j) + 1 - (Wide(box.Top) + box.Bottom);
        return x * x * h * h + y * y * w * w <= w * w * h * h;
    }

    // The cells left out at either end of row j: from 0 up to half the width, rounded up, which
    // leaves the row empty.
    int64_t Cut(int64_t j) const
    {
        const int64_t width = int64_t(box.Right) - box.Left;
        int64_t low = 0, high = (width + 1) / 2; // the answer lies in [low, high]
        while (low < high) {
            const int64_t middle = low + (high - low) / 2;
            if (Inside(box.Left + middle, j))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
};

} // namespace

std::vector<TCell> LineCells(TCell from, TCell to)
{
    const int64_t dColumns = int64_t(to.column) - from.column, dRows = int64_t(to.row) - from.row;
    const bool alongColumns = std::abs(dColumns) >= std::abs(dRows);
    // Drawn from the end with the smaller coordinate on the longer axis, and turned round after
    // when that was `to`.
    const bool reversed = alongColumns ? dColumns < 0 : dRows < 0;
    const TCell start = reversed ? to : from;
    const int64_t steps = std::abs(alongColumns ? dColumns : dRows);
    const int64_t across = (alongColumns ? dRows : dColumns) * (reversed ? -1 : 1);

    std::vector<TCell> cells;
    cells.reserve(size_t(steps) + 1);
    for (int64_t i = 0; i <= steps; ++i) {
        // The nearest whole offset to i x across / steps, halves rounded up.
        const int64_t offset = steps == 0 ? 0 : FloorDiv(2 * i * across + steps, 2 * steps);
        cells.push_back(alongColumns ? TCell{int32_t(start.column + i), int32_t(start.row + offset)}
                                     : TCell{int32_t(start.column + offset), int32_t(start.row + i)});
    }
    if (reversed)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<TCell> EllipseCells(TRect box, bool outlineOnly)
{
    std::vector<TCell> cells;
    if (box.Right <= box.Left || box.Bottom <= box.Top)
        return cells;
    const TEllipseRows rows{box};
    // The span of a row, [first, last); empty beyond the box.
    const auto span = [&](int64_t j) -> std::pair<int64_t, int64_t> {
        if (j < box.Top || j >= box.Bottom)
            return {0, 0};
        const int64_t cut = rows.Cut(j);
        return {box.Left + cut, box.Right - cut};
    };
    std::pair<int64_t, int64_t> above{0, 0}, here = span(box.Top);
    for (int64_t j = box.Top; j < box.Bottom; ++j) {
        const std::pair<int64_t, int64_t> below = span(j + 1);
        for (int64_t i = here.first; i < here.second; ++i) {
            const auto within = [i](const std::pair<int64_t, int64_t>& row) {
                return i >= row.first && i < row.second;
            };
            const bool edge = i == here.first || i == here.second - 1 || !within(above) || !within(below);
            if (!outlineOnly || edge)
                cells.push_back({int32_t(i), int32_t(j)});
        }
        above = here;
        here = below;
    }
    return cells;
}

std::vector<TCell> RectangleOutline(TRect rect)
{
    std::vector<TCell> cells;
    for (int32_t row = rect.Top; row < rect.Bottom; ++row) {
        if (row == rect.Top || row == rect.Bottom - 1) {
            for (int32_t column = rect.Left; column < rect.Right; ++column)
                cells.push_back({column, row});
        } else if (rect.Left < rect.Right) {
            cells.push_back({rect.Left, row});
            if (rect.Right - 1 > rect.Left)
                cells.push_back({rect.Right - 1, row});
        }
    }
    return cells;
}
