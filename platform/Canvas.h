#pragma once
// Drawing on indexed pictures. Colours are given as RGB and stored as the palette entry nearest
// to them; everything is clipped to the picture.
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

#include <QRgb>

constexpr QRgb clGray = 0xff808080;
constexpr QRgb clWhite = 0xffffffff;

// A copy of a w x h rectangle from (sx, sy) of one picture to (x, y) of another, trimmed on every
// side until both rectangles lie inside their pictures. False when nothing is left.
struct TBlit {
    int x, y, w, h, sx, sy;
};
bool ClipBlit(TBlit& blit, const TBitmap& dest, const TBitmap& src);

// Opaque copy of a w x h rectangle from (sx, sy) of src to (x, y) of dest, limited to the pixels
// that lie inside both pictures. Absent pictures copy nothing.
void BitBlt(TBitmap* dest, int x, int y, int w, int h, const TBitmap* src, int sx, int sy);

class TCanvas {
public:
    explicit TCanvas(TBitmap& picture) : picture_(picture) { }

    QRgb PenColor = 0xff000000;
    QRgb BrushColor = 0xffffffff;

    // A line from a to b with the pen, the end point left out.
    void Polyline(TPoint a, TPoint b);
    // A one-pixel border with the brush along the inside of the rectangle.
    void FrameRect(const TRect& rect);

private:
    void Span(int32_t y, int64_t x0, int64_t x1, uint8_t index); // row y, columns x0 .. x1 - 1
    void Column(int32_t x, int64_t y0, int64_t y1, uint8_t index); // column x, rows y0 .. y1 - 1

    uint8_t IndexOf(QRgb colour); // nearest palette entry, remembered for the last colour

    TBitmap& picture_;
    QRgb cachedColour_ = 0;
    uint8_t cachedIndex_ = 0;
    bool cachedValid_ = false;
};
