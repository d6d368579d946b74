#include "files/LayoutPicture.h"

#include "platform/Canvas.h"
#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const TBitmap& CurrentSheet()
{
    static const TBitmap noSheet;
    return MapChipBmp ? *MapChipBmp : noSheet;
}

// Where one chip's pixels lie in the sheet; an empty cell draws nothing.
TChipRows SourceOf(uint16_t chip, const TBitmap& sheet)
{
    return chip == ChipNone ? TChipRows{} : ChipRowsOf(chip, &sheet);
}

// The picture's rows, drawn on request. The chips of one row of cells are looked up once and
// serve its 16 rows of pixels.
class TLayoutRows {
public:
    explicit TLayoutRows(const TBitmap& sheet)
        : sheet_(sheet),
          width_(std::max(StageWidth, 0)),
          cellsWide_(std::clamp<int64_t>(MapBack.Columns(), 0, (int64_t(width_) + CellSize - 1) / CellSize)),
          cellsHigh_(MapBack.Rows()),
          back_(size_t(cellsWide_)),
          fore_(size_t(cellsWide_))
    {
    }

    // Bytes from .. to - 1 of the file rows of picture rows y, y - 1, .., y - count + 1.
    void operator()(int y, int count, uint64_t from, uint64_t to, uint8_t* out)
    {
        const size_t rowBytes = size_t(to - from);
        while (count > 0) {
            // The rows that share one row of cells are drawn with its chips looked up once.
            const int k = y % CellSize, rows = std::min(count, k + 1);
            DrawCellRows(y / CellSize, k, rows, from, to, out);
            out += rowBytes * size_t(rows);
            y -= rows;
            count -= rows;
        }
    }

private:
    // Pixel rows k, k - 1, .., k - rows + 1 of the cells of row cellRow, bytes from .. to - 1 of
    // each, row after row.
    void DrawCellRows(int32_t cellRow, int k, int rows, uint64_t from, uint64_t to, uint8_t* out)
    {
        const uint64_t cellPixels =
            cellRow < cellsHigh_ ? std::min<uint64_t>(uint64_t(cellsWide_) * CellSize, width_) : 0;
        if (from < cellPixels)
            LookUpCellRow(cellRow);
        const uint64_t cellsEnd = std::clamp(cellPixels, from, to);
        const uint64_t pixelsEnd = std::clamp<uint64_t>(width_, cellsEnd, to);
        for (int i = 0; i < rows; ++i, --k) {
            uint8_t* at = out;
            for (uint64_t x = from; x < cellsEnd;) {
                const size_t cell = size_t(x / CellSize);
                const uint64_t offset = x % CellSize, count = std::min<uint64_t>(CellSize - offset, cellsEnd - x);
                if (count == CellSize) {
                    DrawCellRow(cell, k, at);
                } else {
                    uint8_t whole[CellSize];
                    DrawCellRow(cell, k, whole);
                    std::memcpy(at, whole + offset, size_t(count));
                }
                at += count;
                x += count;
            }
            // Pixels right of the last whole cell or below the last row of cells, then the padding.
            if (pixelsEnd > cellsEnd) // most rows have neither: no call for nothing
                std::memset(at, BackdropIndex, size_t(pixelsEnd - cellsEnd));
            if (to > pixelsEnd)
                std::memset(at + (pixelsEnd - cellsEnd), 0, size_t(to - pixelsEnd));
            out += to - from;
        }
    }

    void LookUpCellRow(int32_t row)
    {
        if (row == cellRow_)
            return;
        for (int32_t c = 0; c < cellsWide_; ++c) {
            back_[size_t(c)] = SourceOf(MapBack[c][row], sheet_);
            fore_[size_t(c)] = SourceOf(MapFore[c][row], sheet_);
        }
        cellRow_ = row;
    }

    // Pixel row k of one cell: backdrop, the background chip opaque, the foreground chip
    // without its pixels of index 255.
    void DrawCellRow(size_t cell, int k, uint8_t* out) const
    {
        const TChipRows& back = back_[cell];
        const TChipRows& fore = fore_[cell];
        if (back.width == CellSize && k < back.rows) {
            std::memcpy(out, back.Row(k), CellSize);
        } else {
            std::memset(out, BackdropIndex, CellSize);
            if (k < back.rows)
                std::memcpy(out, back.Row(k), size_t(back.width));
        }
        if (k >= fore.rows)
            return;
        if (fore.width == CellSize)
            MergeSixteen(out, fore.Row(k));
        else
            MergeRow(out, fore.Row(k), fore.width);
    }

    const TBitmap& sheet_;
    const int32_t width_;
    const int32_t cellsWide_;
    const int32_t cellsHigh_;
    std::vector<TChipRows> back_, fore_;
    int32_t cellRow_ = -1;
};

} // namespace

void ExportLayoutPicture(const QString& fileName, size_t blockBytes)
{
    const TBitmap& sheet = CurrentSheet();
    TLayoutRows rows(sheet);
    SaveBmpFile(
        fileName, StageWidth, StageHeight, sheet.Palette(),
        [&rows](int y, int count, uint64_t from, uint64_t to, uint8_t* out) { rows(y, count, from, to, out); },
        blockBytes);
}

void RenderLayoutPicture(TBitmap& picture)
{
    const TBitmap& sheet = CurrentSheet();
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
