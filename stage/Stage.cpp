/*
 * Resets, sets up and resizes the module variables that hold the stage being edited, and answers
 * small questions about them. Each layer is ColumnsOf(StageWidth) by RowsOf(StageHeight) cells, so
 * the code here changes the size and the three layers together.
 */
#include "stage/Stage.h"

#include "platform/AvailableMemory.h"

#include <algorithm>

void ResetStage()
{
    StageWidth = StageHeight = 0;
    MapBack = {};
    MapFore = {};
    MapHit = {};
    CurMapChip = CurHitChip = 0;
    MousePosX = MousePosY = 0;
    PutViewAtScreen(0, 0);
    ViewZoomLevel = TZoomLevel::One;
    SelStart = SelEnd = {};
    SelRect = {};
    ClipData = {};
    ClipWidth = ClipHeight = 0;
    ClipLayer = TLayerId::Back;
    PastePosX = PastePosY = 0;
    MapChipBmp.reset();
    HitChipBmp.reset();
}

int64_t StageLayerBytes(int32_t width, int32_t height)
{
    // A negative side counts as no cells, so two of them cannot multiply to a positive count. A
    // 512 x 448 stage has 32 x 28 = 896 cells of 2 + 2 + 1 bytes, 4480 in all.
    const int64_t cells = int64_t(std::max(ColumnsOf(width), 0)) * std::max(RowsOf(height), 0);
    return cells * int64_t(2 * sizeof(uint16_t) + sizeof(uint8_t));
}

void CheckMemoryForStage(int32_t width, int32_t height)
{
    const int64_t bytes = StageLayerBytes(width, height);
    // Shrinking to a stage without cells is not refused, however little memory is left.
    if (bytes != 0)
        CheckMemoryFor(bytes);
}

void ResizeStage(int32_t width, int32_t height)
{
    CheckMemoryForStage(width, height);
    const int32_t columns = ColumnsOf(width), rows = RowsOf(height);
    // Build all three before touching any, so that running out of memory changes nothing.
    TChipLayer back = MapBack.Resized(columns, rows);
    TChipLayer fore = MapFore.Resized(columns, rows);
    THitLayer hit = MapHit.Resized(columns, rows);
    MapBack.Swap(back);
    MapFore.Swap(fore);
    MapHit.Swap(hit);
    StageWidth = width;
    StageHeight = height;
}

std::optional<uint16_t> CurrentSheetChips()
{
    if (!MapChipBmp)
        return std::nullopt;
    return SheetChipCount(*MapChipBmp);
}

uint16_t SheetChipCount(const TBitmap& sheet)
{
    // Multiplied unsigned, since signed overflow is undefined. A 256 x 256 sheet gives 65536 / 256
    // = 256 chips.
    const int32_t product = int32_t(uint32_t(sheet.Width()) * uint32_t(sheet.Height()));
    return uint16_t(product / 256);
}

void ClearSelection()
{
    SelStart = {-1, -1};
    SelEnd = {-1, -1};
    SelRect = {-1, -1, -1, -1};
}

bool SelectionValid(const TRect& rect)
{
    return rect.Left >= 0 && rect.Top >= 0 && rect.Right >= 0 && rect.Bottom >= 0;
}

void InitStage()
{
    ClipWidth = ClipHeight = -1;
    StageWidth = 2 * ScreenWidth;
    StageHeight = 2 * ScreenHeight;
    MapBack = TChipLayer(ColumnsOf(StageWidth), RowsOf(StageHeight), ChipNone);
    MapFore = TChipLayer(ColumnsOf(StageWidth), RowsOf(StageHeight), ChipNone);
    MapHit = THitLayer(ColumnsOf(StageWidth), RowsOf(StageHeight), HitNone);
    CurMapChip = CurHitChip = 0;
    MousePosX = MousePosY = 0;
    PutViewAtScreen(0, 0);
}

void KeepViewOnStage()
{
    // On a stage two screens wide x may run from -1 to 1, so a view at x = 2 goes home.
    if (ViewFitsStage(ViewPosX, ViewPosY))
        return;
    MousePosX = MousePosY = 0;
    PutViewAtScreen(0, 0);
}
