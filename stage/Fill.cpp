#include "stage/Fill.h"

#include "platform/Progress.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// Runs taken between two reports of progress: a report costs next to nothing against them.
constexpr size_t RunsBetweenReports = 4096;

// A run of cells down one column, rows [top, end).
struct TRun {
    int32_t column, top, end;
};

// Where a run of cells holding value ends going down from `from` (the first other cell, or `to`),
// or going up from `from` - 1 (the last other cell + 1, or `to`). A word of cells is compared at
// once: an open area's runs are whole columns.
template <typename Cell> int32_t RunDown(const Cell* cells, int32_t from, int32_t to, Cell value)
{
    constexpr int32_t perWord = int32_t(sizeof(uint64_t) / sizeof(Cell));
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t pattern = EveryCellOf(value);
        for (; to - from >= perWord; from += perWord) {
            uint64_t word;
            std::memcpy(&word, cells + from, sizeof(word));
            if (const uint64_t differs = word ^ pattern)
                return from + int32_t(std::countr_zero(differs) / (8 * sizeof(Cell)));
        }
    }
    while (from < to && cells[from] == value)
        ++from;
    return from;
}
template <typename Cell> int32_t RunUp(const Cell* cells, int32_t from, int32_t to, Cell value)
{
    constexpr int32_t perWord = int32_t(sizeof(uint64_t) / sizeof(Cell));
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t pattern = EveryCellOf(value);
        for (; from - to >= perWord; from -= perWord) {
            uint64_t word;
            std::memcpy(&word, cells + from - perWord, sizeof(word));
            if (const uint64_t differs = word ^ pattern)
                return from - int32_t(std::countl_zero(differs) / (8 * sizeof(Cell)));
        }
    }
    while (from > to && cells[from - 1] == value)
        --from;
    return from;
}

// The rectangle of cells a fill may reach: `within` cut down to the layer; empty when nothing of
// it is left.
template <typename Layer> TRect AreaOf(const Layer& cells, const std::optional<TRect>& within)
{
    TRect area{0, 0, cells.Columns(), cells.Rows()};
    if (within) {
        area.Left = std::max(area.Left, within->Left);
        area.Top = std::max(area.Top, within->Top);
        area.Right = std::min(area.Right, within->Right);
        area.Bottom = std::min(area.Bottom, within->Bottom);
    }
    return area;
}

// The fill proper, on one layer whose cells are of type Cell. The mark holds one bit for every
// cell of the area: set once the cell is known to be in the region. Every run is marked whole as
// soon as it is found, so a run is found once, and a run beside a marked cell is a marked run.
template <typename Layer, typename Cell>
std::optional<TRegionChange> FindRegion(const Layer& cells, TLayerId layer, TCell seed, Cell value, const TRect& area)
{
    const Cell before = cells[seed.column][seed.row];
    if (before == value)
        return std::nullopt;
    const size_t height = size_t(area.Bottom - area.Top);
    const size_t areaCells = size_t(area.Right - area.Left) * height;
    const auto bit = [&](int32_t column, int32_t row) {
        return size_t(column - area.Left) * height + size_t(row - area.Top);
    };
    TBitMask mark(areaCells);
    TRect bounds{seed.column, seed.row, seed.column + 1, seed.row + 1};
    size_t count = 0;
    size_t runs = 0;

    // The runs whose neighbours are still to be looked at. A region shaped like a comb has about
    // half as many runs as cells: beyond an eighth of a byte a cell (12 bytes a run), a run waits
    // as one bit at its top cell in `waiting`, and the bits are taken up again once the stack is
    // empty, at most a stackful at a time.
    const size_t capacity = std::max<size_t>(1024, areaCells / 96);
    std::vector<TRun> stack;
    stack.reserve(capacity);
    TBitMask waiting;
    bool anyWaiting = false;
    const auto push = [&](const TRun& run) {
        if (stack.size() < capacity) {
            stack.push_back(run);
            return;
        }
        if (waiting.Empty())
            waiting = TBitMask(areaCells);
        waiting.Set(bit(run.column, run.top));
        anyWaiting = true;
    };
    const auto pop = [&](TRun& run) {
        if (stack.empty() && anyWaiting) {
            anyWaiting = false;
            for (size_t at = waiting.Find(0, areaCells, true); at < areaCells;
                 at = waiting.Find(at + 1, areaCells, true)) {
                if (stack.size() == capacity) {
                    anyWaiting = true;
                    break;
                }
                waiting.Clear(at);
                // The run goes down from its top cell as far as the mark does.
                const size_t columnEnd = (at / height + 1) * height;
                const int32_t column = area.Left + int32_t(at / height), top = area.Top + int32_t(at % height);
                stack.push_back({column, top, top + int32_t(mark.Find(at, columnEnd, false) - at)});
            }
        }
        if (stack.empty())
            return false;
        run = stack.back();
        stack.pop_back();
        return true;
    };
    // Marks the whole run of the region through (column, row), an unmarked cell that holds the
    // value before, and keeps it for later; returns its end.
    const auto take = [&](int32_t column, int32_t row) {
        const Cell* cell = cells[column];
        const int32_t top = RunUp(cell, row, area.Top, before);
        const int32_t end = RunDown(cell, row + 1, area.Bottom, before);
        mark.SetRange(bit(column, top), bit(column, top) + size_t(end - top));
        count += size_t(end - top);
        bounds.Left = std::min(bounds.Left, column);
        bounds.Right = std::max(bounds.Right, column + 1);
        bounds.Top = std::min(bounds.Top, top);
        bounds.Bottom = std::max(bounds.Bottom, end);
        push({column, top, end});
        return end;
    };

    take(seed.column, seed.row);
    for (TRun run; pop(run);) {
        // How far the fill has come is not known before its end; the cells found so far against
        // the area is a share that only grows.
        if (++runs % RunsBetweenReports == 0)
            ReportProgress(int64_t(count), int64_t(areaCells));
        for (const int32_t column : {run.column - 1, run.column + 1}) {
            if (column < area.Left || column >= area.Right)
                continue;
            const Cell* cell = cells[column];
            for (int32_t row = run.top; row < run.end;) {
                if (mark.Test(bit(column, row))) {
                    // A marked run: on past it.
                    row += int32_t(mark.Find(bit(column, row), bit(column, run.end), false) - bit(column, row));
                } else if (cell[row] == before) {
                    row = take(column, row) + 1; // the cell after the run holds another value
                } else {
                    ++row;
                }
            }
        }
    }
    stack = {};
    waiting = {};

    TRegionChange change{layer, TCellRegion::FromMask(area, std::move(mark), bounds, count), {before}, value, {}};
    ReportProgress(1, 1); // found whole: the last moment a cancel is heard
    return change;
}

} // namespace

std::optional<TRegionChange> FindFillRegion(
    TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within)
{
    std::optional<TRegionChange> change;
    StageLayer(layer, [&](const auto& cells, auto empty) {
        using Cell = decltype(empty);
        const TRect area = AreaOf(cells, within);
        if (cell.column < area.Left || cell.column >= area.Right || cell.row < area.Top || cell.row >= area.Bottom)
            return;
        change = FindRegion(cells, layer, cell, Cell(value), area);
    });
    return change;
}

std::optional<TRegionChange> FillRegion(TLayerId layer, TCell cell, uint16_t value, const std::optional<TRect>& within)
{
    // The record first: when memory for it runs out, no cell has changed.
    std::optional<TRegionChange> change = FindFillRegion(layer, cell, value, within);
    if (change)
        PutRegionAfter(*change);
    return change;
}

namespace {

// The rectangle's fill: with values drawn, every cell of it takes its own and all are part of the
// change; else the cells that did not hold `value` take it.
std::optional<TRegionChange> PutRectangle(TLayerId layer, const TRect& rect, uint16_t value, TRandomValues drawn)
{
    std::optional<TRegionChange> change;
    StageLayer(layer, [&](auto& cells, auto empty) {
        using Cell = decltype(empty);
        const TRect area = AreaOf(cells, rect);
        if (area.Left >= area.Right || area.Top >= area.Bottom)
            return;
        const Cell next = Cell(value);
        const bool all = !drawn.Empty();
        const size_t height = size_t(area.Bottom - area.Top);
        TBitMask changed(size_t(area.Right - area.Left) * height);
        TRect bounds{area.Right, area.Bottom, area.Left, area.Top};
        std::vector<uint16_t> before;
        for (int32_t c = area.Left; c < area.Right; ++c)
            for (int32_t r = area.Top; r < area.Bottom; ++r)
                if (all || cells[c][r] != next) {
                    changed.Set(size_t(c - area.Left) * height + size_t(r - area.Top));
                    before.push_back(cells[c][r]);
                    bounds = {std::min(bounds.Left, c), std::min(bounds.Top, r), std::max(bounds.Right, c + 1),
                        std::max(bounds.Bottom, r + 1)};
                }
        if (before.empty())
            return;
        const size_t count = before.size();
        // Cells that all held one value need only that value; the history counts what a vector
        // holds, so the room its growth left goes too.
        if (std::all_of(before.begin(), before.end(), [&](uint16_t v) { return v == before[0]; }))
            before = std::vector<uint16_t>{before[0]};
        else
            before.shrink_to_fit();
        change = TRegionChange{layer, TCellRegion::FromMask(area, std::move(changed), bounds, count), std::move(before),
            next, std::move(drawn)};
        PutRegionAfter(*change);
    });
    return change;
}

} // namespace

std::optional<TRegionChange> FillRectangle(TLayerId layer, const TRect& rect, uint16_t value)
{
    return PutRectangle(layer, rect, value, {});
}

std::optional<TRegionChange> FillRectangleAtRandom(TLayerId layer, const TRect& rect, TRandomValues values)
{
    return PutRectangle(layer, rect, 0, std::move(values));
}
