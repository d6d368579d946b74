#include "render/ReducedChips.h"

#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <algorithm>
#include <memory>

TReducedChips::TReducedChips(const TBitmap& sheet, int step, int phaseX, int phaseY)
    : sheetVersion_(sheet.Version()), step_(step), phaseX_(phaseX), phaseY_(phaseY), size_(CellSize / step)
{
    // Every chip number whose square starts on the sheet, below the empty cell's number.
    const int64_t sheetRows = sheet.Width() > 0 ? (int64_t(sheet.Height()) + CellSize - 1) / CellSize : 0;
    chips_ = uint32_t(std::min<int64_t>(sheetRows * 16, ChipNone));
    const size_t square = size_t(size_) * size_t(size_);
    back_.assign((size_t(chips_) + 1) * square, BackdropIndex);
    fore_.assign(back_.size(), TransparentIndex);
    for (uint32_t n = 0; n < chips_; ++n) {
        const TPoint origin = ChipOrigin(int32_t(n));
        uint8_t* back = back_.data() + (size_t(n) + 1) * square;
        uint8_t* fore = fore_.data() + (size_t(n) + 1) * square;
        for (int j = 0; j < size_; ++j) {
            const int y = origin.Y + phaseY + step * j;
            if (y >= sheet.Height())
                break;
            const uint8_t* row = sheet.ScanLine(y);
            for (int i = 0; i < size_; ++i) {
                const int x = origin.X + phaseX + step * i;
                if (x >= sheet.Width())
                    break;
                back[j * size_ + i] = fore[j * size_ + i] = row[x];
            }
        }
    }
}

const TReducedChips& ReducedChipsOf(const TBitmap& sheet, int step, int phaseX, int phaseY)
{
    // Two kept: the background's and the foreground's chips are two pictures when one is faded.
    // The one not used last is made again, so that the other, just returned, stays.
    static std::unique_ptr<TReducedChips> kept[2];
    static int used = 0;
    for (int i = 0; i < 2; ++i)
        if (kept[i] && kept[i]->Matches(sheet.Version(), step, phaseX, phaseY)) {
            used = i;
            return *kept[i];
        }
    used = 1 - used;
    kept[used].reset(); // the old one's memory first
    kept[used] = std::make_unique<TReducedChips>(sheet, step, phaseX, phaseY);
    return *kept[used];
}
