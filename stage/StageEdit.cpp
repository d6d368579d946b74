#include "stage/StageEdit.h"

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
    const int32_t endRow = std::clamp(source.Rows() + shiftRows, firstRow, rows);
    for (int32_t c = 0; c < result.Columns(); ++c) {
        Cell* column = result[c];
        const int64_t from = int64_t(c) - shiftColumns;
        if (from < 0 || from >= source.Columns()) {
            std::fill_n(column, rows, empty);
            continue;
        }
        std::fill(column, column + firstRow, empty);
        if (endRow > firstRow)
            std::memcpy(column + firstRow, source[int32_t(from)] + (firstRow - shiftRows),
                size_t(endRow - firstRow) * sizeof(Cell));
        std::fill(column + endRow, column + rows, empty);
    }
    return result;
}

// Gives the stage its new size in pixels and moves its cells by whole cells. The old layers go
// to `replaced` when asked for, else they are released.
void ReplaceLayers(int32_t width, int32_t height, int32_t shiftColumns, int32_t shiftRows, TStageLayers* replaced)
{
    CheckMemoryForStage(width, height);
    const int32_t columns = ColumnsOf(width), rows = RowsOf(height);
    TChipLayer back = Moved(MapBack, columns, rows, shiftColumns, shiftRows, ChipNone);
    TChipLayer fore = Moved(MapFore, columns, rows, shiftColumns, shiftRows, ChipNone);
    THitLayer hit = Moved(MapHit, columns, rows, shiftColumns, shiftRows, HitNone);
    MapBack.Swap(back);
    MapFore.Swap(fore);
    MapHit.Swap(hit);
    if (replaced) {
        *replaced = {StageWidth, StageHeight, {}, {}, {}};
        replaced->back.Swap(back);
        replaced->fore.Swap(fore);
        replaced->hit.Swap(hit);
    }
    StageWidth = width;
    StageHeight = height;
}

constexpr int64_t MaxSide = std::numeric_limits<int32_t>::max();

} // namespace

std::optional<TStageSize> StageSizeOfScreens(int32_t across, int32_t down)
{
    const int64_t width = int64_t(across) * ScreenWidth, height = int64_t(down) * ScreenHeight;
    if (width < std::numeric_limits<int32_t>::min() || width > MaxSide ||
        height < std::numeric_limits<int32_t>::min() || height > MaxSide)
        return std::nullopt;
    const TStageSize size{std::max(int32_t(width), ViewWidth), std::max(int32_t(height), ViewHeight)};
    if (!StageSizeInRange(size.width, size.height))
        return std::nullopt;
    return size;
}

void ChangeStageSize(int32_t width, int32_t height, TStageLayers* replaced)
{
    ReplaceLayers(width, height, 0, 0, replaced);
    MousePosX = MousePosY = 0;
    ViewPosX = ViewPosY = 0;
}

bool InsertScreenRowAbove(TStageLayers* replaced)
{
    if (StageHeight > MaxSide - ScreenHeight || !StageSizeInRange(StageWidth, StageHeight + ScreenHeight))
        return false;
    ReplaceLayers(StageWidth, StageHeight + ScreenHeight, 0, ScreenRows, replaced);
    return true;
}

bool InsertScreenColumnLeft(TStageLayers* replaced)
{
    if (StageWidth > MaxSide - ScreenWidth || !StageSizeInRange(StageWidth + ScreenWidth, StageHeight))
        return false;
    ReplaceLayers(StageWidth + ScreenWidth, StageHeight, ScreenColumns, 0, replaced);
    return true;
}

bool RemoveScreenRowTop(TStageLayers* replaced)
{
    if (StageHeight < ScreenHeight)
        return false;
    ReplaceLayers(StageWidth, StageHeight - ScreenHeight, 0, -ScreenRows, replaced);
    return true;
}

bool RemoveScreenColumnLeft(TStageLayers* replaced)
{
    if (StageWidth < ScreenWidth)
        return false;
    ReplaceLayers(StageWidth - ScreenWidth, StageHeight, -ScreenColumns, 0, replaced);
    return true;
}
