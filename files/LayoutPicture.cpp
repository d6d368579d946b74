#include "files/LayoutPicture.h"

#include "platform/Canvas.h"
#include "render/DrawChip.h"
#include "stage/Stage.h"

void RenderLayoutPicture(TBitmap& picture)
{
    static const TBitmap noSheet;
    const TBitmap& sheet = MapChipBmp ? *MapChipBmp : noSheet;
    TBitmap result;
    result.AssignPaletteFilled(sheet, StageWidth, StageHeight, BackdropIndex);
    // Cells do not overlap, so a cell's foreground drawn right after its background gives the
    // same picture as the whole background layer first, while the cell is still in the cache:
    // the stage-sized picture is gone through once instead of twice.
    for (int32_t r = 0; r < MapBack.Rows(); ++r)
        for (int32_t c = 0; c < MapBack.Columns(); ++c) {
            if (const uint16_t n = MapBack[c][r]; n != ChipNone)
                BitBlt(
                    &result, c * CellSize, r * CellSize, CellSize, CellSize, &sheet, ChipOrigin(n).X, ChipOrigin(n).Y);
            if (const uint16_t n = MapFore[c][r]; n != ChipNone)
                DrawChipTrans(
                    &result, c * CellSize, r * CellSize, CellSize, CellSize, &sheet, ChipOrigin(n).X, ChipOrigin(n).Y);
        }
    picture = std::move(result);
}
