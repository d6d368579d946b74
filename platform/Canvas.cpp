/*
 * Copies rectangles between indexed pictures and draws lines and frames into one, without writing
 * outside the picture. BitBlt lets ClipBlit shrink the request, then copies what is left row by
 * row. In TCanvas, Polyline and FrameRect turn their colour into a palette index through IndexOf
 * and hand it to Span and Column, which clip; only sloping lines test their pixels one by one.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool ClipBlit(TBlit& blit, const TBitmap& dest, const TBitmap& src)
{
    // 64-bit, so that no position can overflow.
    const int64_t left = std::max({int64_t(0), -int64_t(blit.x), -int64_t(blit.sx)});
    const int64_t top = std::max({int64_t(0), -int64_t(blit.y), -int64_t(blit.sy)});
    const int64_t right = std::min({int64_t(blit.w), int64_t(dest.Width()) - blit.x, int64_t(src.Width()) - blit.sx});
    const int64_t bottom =
        std::min({int64_t(blit.h), int64_t(dest.Height()) - blit.y, int64_t(src.Height()) - blit.sy});
    if (left >= right || top >= bottom)
        return false;
    // The bounds are offsets from the rectangle's own corner, so one shift moves both corners
    // alike: x = -3, sx = 0, w = 16 gives left = 3, and in wide enough pictures 13 columns from
    // source column 3 land at column 0.
    blit = {int(blit.x + left), int(blit.y + top), int(right - left), int(bottom - top), int(blit.sx + left),
        int(blit.sy + top)};
    return true;
}

void BitBlt(TBitmap* dest, int x, int y, int w, int h, const TBitmap* src, int sx, int sy)
{
    TBlit blit{x, y, w, h, sx, sy};
    if (!dest || !src || !ClipBlit(blit, *dest, *src))
        return;
    uint8_t* to = dest->ScanLine(blit.y) + blit.x;
    const uint8_t* from = src->ScanLine(blit.sy) + blit.sx;
    // Stepping by Width() relies on rows that follow each other without padding, and memcpy on
    // source and target rows that do not overlap.
    const size_t toStride = size_t(dest->Width()), fromStride = size_t(src->Width());
    if (blit.w == 16) { // a whole chip: a fixed-size copy the compiler turns into one move per row
        for (int r = 0; r < blit.h; ++r, to += toStride, from += fromStride)
            std::memcpy(to, from, 16);
        return;
    }
    for (int r = 0; r < blit.h; ++r, to += toStride, from += fromStride)
        std::memcpy(to, from, size_t(blit.w));
}

void TCanvas::Span(int32_t y, int64_t x0, int64_t x1, uint8_t index)
{
    if (y < 0 || y >= picture_.Height())
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, picture_.Width());
    if (x0 < x1)
        std::memset(picture_.ScanLine(y) + x0, index, size_t(x1 - x0));
}

void TCanvas::Column(int32_t x, int64_t y0, int64_t y1, uint8_t index)
{
    if (x < 0 || x >= picture_.Width())
        return;
    y0 = std::max<int64_t>(y0, 0);
    y1 = std::min<int64_t>(y1, picture_.Height());
    for (int64_t r = y0; r < y1; ++r)
        picture_.ScanLine(int(r))[x] = index;
}

void TCanvas::Polyline(TPoint a, TPoint b)
{
    const uint8_t index = IndexOf(PenColor);
    if (a.Y == b.Y) { // straight lines, as the grid draws them, take the fast way
        // Drawn leftwards, a is still included and b left out: from 7 to 3 fills columns 4 .. 7,
        // hence the + 1 on both bounds. Equal points give an empty span.
        Span(a.Y, a.X < b.X ? a.X : int64_t(b.X) + 1, a.X < b.X ? b.X : int64_t(a.X) + 1, index);
        return;
    }
    if (a.X == b.X) {
        Column(a.X, a.Y < b.Y ? a.Y : int64_t(b.Y) + 1, a.Y < b.Y ? b.Y : int64_t(a.Y) + 1, index);
        return;
    }
    // Bresenham from a towards b, stopping before b.
    int64_t x = a.X, y = a.Y;
    const int64_t dx = std::llabs(int64_t(b.X) - a.X), dy = -std::llabs(int64_t(b.Y) - a.Y);
    const int xStep = a.X < b.X ? 1 : -1, yStep = a.Y < b.Y ? 1 : -1;
    int64_t err = dx + dy;
    while (x != b.X || y != b.Y) {
        // Pixels outside are skipped rather than ending the walk, since the line may still enter
        // the picture.
        if (x >= 0 && y >= 0 && x < picture_.Width() && y < picture_.Height())
            picture_.ScanLine(int(y))[x] = index;
        // Both tests use this one value, so a pass can step diagonally: (0,0) to (4,2) sets (0,0),
        // (1,1), (2,1), (3,2).
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += xStep;
        }
        if (e2 <= dx) {
            err += dx;
            y += yStep;
        }
    }
}

uint8_t TCanvas::IndexOf(QRgb colour)
{
    // The flag is needed because 0 is itself a possible colour. The remembered index holds only
    // while the picture's palette stays the same.
    if (!cachedValid_ || cachedColour_ != colour) {
        cachedIndex_ = picture_.NearestIndex(colour);
        cachedColour_ = colour;
        cachedValid_ = true;
    }
    return cachedIndex_;
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (rect.Left >= rect.Right || rect.Top >= rect.Bottom)
        return;
    const uint8_t index = IndexOf(BrushColor);
    Span(rect.Top, rect.Left, rect.Right, index);
    // Right and Bottom lie just outside the rectangle, hence the - 1.
    Span(rect.Bottom - 1, rect.Left, rect.Right, index);
    Column(rect.Left, rect.Top, rect.Bottom, index);
    Column(rect.Right - 1, rect.Top, rect.Bottom, index);
}
