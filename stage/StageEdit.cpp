/*
 * Describes changes of the stage's size and carries them out in two steps. A TStageChange is
 * reckoned from the current size, or refused; BuildChangedStage fills three new layers from the
 * stage through Moved, and PutChangedStage swaps them in. The stage must stay as it was between
 * reckoning and putting, since the new size and the shift rest on it. The operations that change
 * the stage at once run both steps through Apply.
 */
#include "stage/StageEdit.h"

#include "platform/Progress.h"
#include "stage/Stage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A layer of the given size whose cell [c][r] is source[c - shiftColumns][r - shiftRows] where
// that cell exists, and empty everywhere else. Built in one pass, straight from the source.
template <typename Cell>
TLayer<Cell> Moved(
    const TLayer<Cell>& source, int32_t columns, int32_t rows, int32_t shiftColumns, int32_t shiftRows, Cell empty)
{
    TLayer<Cell> result;
    result.Resize(columns, rows);
    rows = result.Rows();
    if (rows == 0)
        return result;
    // The rows of every result column that come from the source: [firstRow, endRow).
    const int32_t firstRow = std::clamp(shiftRows, 0, rows);
    // Clamped from firstRow up, so a shift that carries every source row out gives an empty range,
    // not a reversed one. 28 rows moved by 14 into 42 fill [14, 42); moved by -14 into 14 they
    // fill [0, 14), read from source row 14 on.
    const int32_t endRow = std::clamp(source.Rows() + shiftRows, firstRow, rows);
    for (int32_t c = 0; c < result.Columns(); ++c) {
        // A cancel heard here drops the half-filled result; the source is only read.
        ReportProgress(c, result.Columns());
        Cell* column = result[c];
        // With 16 columns inserted at the left, result columns 0 to 15 give -16 to -1 and are
        // emptied, and column 16 takes source column 0.
        const int64_t from = int64_t(c) - shiftColumns;
        if (from < 0 || from >= source.Columns()) {
            std::fill_n(column, rows, empty);
            continue;
        }
        std::fill(column, column + firstRow, empty);
        // With no rows to copy, the source offset may lie outside its column, so the pointer is
        // not even formed.
        if (endRow > firstRow)
            std::memcpy(column + firstRow, source[int32_t(from)] + (firstRow - shiftRows),
                size_t(endRow - firstRow) * sizeof(Cell));
        std::fill(column + endRow, column + rows, empty);
    }
    return result;
}

constexpr int64_t MaxSide = std::numeric_limits<int32_t>::max();

} // namespace

std::optional<TStageSize> StageSizeOfScreens(int32_t across, int32_t down)
{
    const int64_t width = int64_t(across) * ScreenWidth, height = int64_t(down) * ScreenHeight;
    // Tested before the sides are narrowed to 32 bits. 8388608 screens across make 2^31 pixels and
    // are refused, while -1 screen passes and is raised to the two-screen minimum.
    if (width < std::numeric_limits<int32_t>::min() || width > MaxSide ||
        height < std::numeric_limits<int32_t>::min() || height > MaxSide)
        return std::nullopt;
    const TStageSize size{std::max(int32_t(width), ViewWidth), std::max(int32_t(height), ViewHeight)};
    if (!StageSizeInRange(size.width, size.height))
        return std::nullopt;
    return size;
}

TStageLayers BuildChangedStage(const TStageChange& change)
{
    CheckMemoryForStage(change.width, change.height);
    const int32_t columns = ColumnsOf(change.width), rows = RowsOf(change.height);
    TStageLayers built{change.width, change.height, {}, {}, {}};
    {
        // Each layer reports within its own third of the progress; the braces end one part before
        // the next begins.
        const TProgressPart progress(0, 3);
        built.back = Moved(MapBack, columns, rows, change.shiftColumns, change.shiftRows, ChipNone);
    }
    {
        const TProgressPart progress(1, 3);
        built.fore = Moved(MapFore, columns, rows, change.shiftColumns, change.shiftRows, ChipNone);
    }
    const TProgressPart progress(2, 3);
    built.hit = Moved(MapHit, columns, rows, change.shiftColumns, change.shiftRows, HitNone);
    ReportProgress(1, 1); // built whole: the last moment a cancel is heard
    return built;
}

void PutChangedStage(const TStageChange& change, TStageLayers built, TStageLayers* replaced)
{
    // After the swap `built` holds the old stage, which is moved on to the caller or freed on
    // return.
    built.SwapWithStage();
    if (replaced)
        *replaced = std::move(built);
    if (change.viewHome) {
        MousePosX = MousePosY = 0;
        PutViewAtScreen(0, 0);
    }
}

TStageChange StageResize(int32_t width, int32_t height) { return {width, height, 0, 0, true}; }

std::optional<TStageChange> ScreenRowAbove()
{
    // Compared by subtraction, so that the sum in the second test is reached only when it cannot
    // overflow.
    if (StageHeight > MaxSide - ScreenHeight || !StageSizeInRange(StageWidth, StageHeight + ScreenHeight))
        return std::nullopt;
    // Old row 0 becomes row 14, and the 14 rows above it are filled as empty.
    return TStageChange{StageWidth, StageHeight + ScreenHeight, 0, ScreenRows, false};
}

std::optional<TStageChange> ScreenColumnLeft()
{
    if (StageWidth > MaxSide - ScreenWidth || !StageSizeInRange(StageWidth + ScreenWidth, StageHeight))
        return std::nullopt;
    return TStageChange{StageWidth + ScreenWidth, StageHeight, ScreenColumns, 0, false};
}

std::optional<TStageChange> ScreenRowRemoved()
{
    // A stage exactly one screen high passes and is left with height 0, for which Moved returns
    // before copying.
    if (StageHeight < ScreenHeight)
        return std::nullopt;
    // The negative shift drops rows 0 to 13, and old row 14 becomes row 0.
    return TStageChange{StageWidth, StageHeight - ScreenHeight, 0, -ScreenRows, false};
}

std::optional<TStageChange> ScreenColumnRemoved()
{
    if (StageWidth < ScreenWidth)
        return std::nullopt;
    return TStageChange{StageWidth - ScreenWidth, StageHeight, -ScreenColumns, 0, false};
}

namespace {

bool Apply(const std::optional<TStageChange>& change, TStageLayers* replaced)
{
    if (!change)
        return false;
    // Building comes first and may throw; the stage and `replaced` are then still untouched.
    PutChangedStage(*change, BuildChangedStage(*change), replaced);
    return true;
}

} // namespace

void ChangeStageSize(int32_t width, int32_t height, TStageLayers* replaced)
{
    Apply(StageResize(width, height), replaced);
}

bool InsertScreenRowAbove(TStageLayers* replaced) { return Apply(ScreenRowAbove(), replaced); }
bool InsertScreenColumnLeft(TStageLayers* replaced) { return Apply(ScreenColumnLeft(), replaced); }
bool RemoveScreenRowTop(TStageLayers* replaced) { return Apply(ScreenRowRemoved(), replaced); }
bool RemoveScreenColumnLeft(TStageLayers* replaced) { return Apply(ScreenColumnRemoved(), replaced); }
