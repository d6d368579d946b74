#pragma once
// What the data file and the version-3 file share: their 32-bit length arithmetic, the sizes
// they can describe, the bytes of a cell, and layer blocks stored row by row from the top.
#include "platform/MemoryStream.h"
#include "platform/Progress.h"
#include "stage/Layer.h"
#include "stage/Stage.h"

#include <cstdint>

// 32-bit arithmetic that keeps the low 32 bits, as the formats' lengths are computed.
constexpr int32_t Mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
constexpr int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Cells of a stage, counted without overflow.
constexpr int64_t CellCount(int32_t width, int32_t height) { return int64_t(ColumnsOf(width)) * RowsOf(height); }

// A size whose pixel count the data file's 32-bit length arithmetic holds. Beyond it the length
// wraps around, and a damaged file of 12 bytes could describe a stage without cells two billion
// pixels tall, whose mini map alone takes seconds on every redraw.
constexpr bool PixelsFitTheFormat(int32_t width, int32_t height) { return StageSizeInRange(width, height); }

// A cell in the file: a chip takes 2 bytes, a hit value 1.
inline void PutCell(TMemoryStream& stream, uint16_t chip) { stream.WriteUInt16(chip); }
inline void PutCell(TMemoryStream& stream, uint8_t hit) { stream.WriteUInt8(hit); }
inline void TakeCell(TMemoryStream& stream, uint16_t& chip) { chip = stream.ReadUInt16(); }
inline void TakeCell(TMemoryStream& stream, uint8_t& hit) { hit = stream.ReadUInt8(); }

// Calls each(cell) for every cell, row by row from the top, each row from the left; a const
// layer gives its cells to read. Reports its progress row by row.
template <typename Layer, typename Each> void ForEachCellRowByRow(Layer& layer, Each each)
{
    if (layer.Columns() == 0)
        return; // millions of empty rows are no work
    for (int32_t y = 0; y < layer.Rows(); ++y) {
        for (int32_t x = 0; x < layer.Columns(); ++x)
            each(layer[x][y]);
        ReportProgress(y + 1, layer.Rows());
    }
}
