#include "render/DrawChip.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight pixels at once: every source byte that is not 255 replaces the destination byte. This is
// the inner loop of every redraw, so it works on whole 64-bit words without a branch.
inline void MergeEight(uint8_t* to, const uint8_t* from)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t source, dest;
    std::memcpy(&source, from, 8);
    std::memcpy(&dest, to, 8);
    // High bit of each byte set exactly where the source byte is 255 (its complement is 0).
    const uint64_t inverted = ~source;
    const uint64_t isZero = ~(((inverted & low7) + low7) | inverted | low7);
    const uint64_t keep = (isZero >> 7) * 0xFF; // 0xFF in every byte to keep from the destination
    dest = (dest & keep) | (source & ~keep);
    std::memcpy(to, &dest, 8);
}

} // namespace

void DrawChipTrans(TBitmap* dest, int x, int y, int width, int height, const TBitmap* src, int sx, int sy)
{
    TBlit blit{x, y, width, height, sx, sy};
    if (!dest || !src || !ClipBlit(blit, *dest, *src))
        return;
    for (int r = 0; r < blit.h; ++r)
        MergeRow(dest->ScanLine(blit.y + r) + blit.x, src->ScanLine(blit.sy + r) + blit.sx, blit.w);
}

void MergeRow(uint8_t* to, const uint8_t* from, int count)
{
    int c = 0;
#ifdef __SSE2__
    for (; c + 16 <= count; c += 16)
        MergeSixteen(to + c, from + c);
#endif
    for (; c + 8 <= count; c += 8)
        MergeEight(to + c, from + c);
    for (; c < count; ++c)
        if (from[c] != TransparentIndex)
            to[c] = from[c];
}

TChipRows ChipRowsOf(int32_t n, const TBitmap* picture)
{
    if (!picture)
        return {};
    const TPoint origin = ChipOrigin(n);
    const int width = std::clamp(picture->Width() - origin.X, 0, CellSize);
    const int rows = std::clamp(picture->Height() - origin.Y, 0, CellSize);
    if (width == 0 || rows == 0)
        return {};
    return {picture->ScanLine(origin.Y) + origin.X, size_t(picture->Width()), width, rows};
}

void DrawHatch(TBitmap* dest, int x, int y, int width, int height)
{
    if (!dest)
        return;
    const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t(x) + width, dest->Width());
    const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(int64_t(y) + height, dest->Height());
    for (int64_t r = top; r < bottom; ++r) {
        uint8_t* row = dest->ScanLine(int(r));
        for (int64_t c = left + ((left + r) & 1); c < right; c += 2)
            row[c] = HatchIndex;
    }
}
