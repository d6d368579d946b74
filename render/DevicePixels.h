#pragma once
// Pixel art on screens of any scale. A picture pixel is drawn as a square of a whole number of
// device pixels, the number nearest to the screen's device-pixel ratio, so that at 125 %, 150 %
// or 175 % every pixel of a chip is as wide and as high as every other; a smooth or uneven
// scale of a logical-size picture would make some columns one device pixel and some two.
#include <QImage>

// Device pixels per picture pixel at a device-pixel ratio: the nearest whole number (a half
// rounds up), never less than 1.
int DevicePixelsPerPixel(qreal devicePixelRatio);

// The logical pixels that a picture of this many pixels covers at the ratio: its device pixels,
// rounded up to whole logical pixels. At a ratio of 1 the picture's own size.
int LogicalExtent(int pixels, qreal devicePixelRatio);

// The picture with every pixel repeated as a square of perPixel x perPixel, in screen colours
// (QImage::Format_RGB32); the picture itself when perPixel is 1 and it is in screen colours.
QImage RepeatPixels(const QImage& picture, int perPixel);
