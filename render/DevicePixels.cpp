/*
 * Turns picture pixels into whole squares of device pixels: one rounded factor sizes both the
 * logical extent and, passed as perPixel, the enlarged picture.
 */
#include "render/DevicePixels.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

int DevicePixelsPerPixel(qreal devicePixelRatio) { return std::max(1, int(std::lround(devicePixelRatio))); }

int LogicalExtent(int pixels, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        return pixels;
    // 100 pixels at a ratio of 1.5 take 2 device pixels each: 200 / 1.5 = 133.3, so 134 logical
    // pixels.
    const qreal logical = qreal(pixels) * DevicePixelsPerPixel(devicePixelRatio) / devicePixelRatio;
    // Arithmetic error must not add a whole pixel: 512 * 2 / 2 is 512, not 513.
    return int(std::ceil(logical - 1e-6));
}

QImage RepeatPixels(const QImage& picture, int perPixel)
{
    const QImage source =
        picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (perPixel <= 1 || source.isNull())
        return source;
    QImage device(source.width() * perPixel, source.height() * perPixel, QImage::Format_RGB32);
    // An image that could not be allocated comes back null, before any row is touched.
    if (device.isNull())
        return QImage();
    const size_t rowBytes = size_t(device.width()) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(device.scanLine(y * perPixel));
        if (perPixel == 2) { // the common high-density screen: two pixels a store
            // The multiplication puts the same colour in both 32-bit halves, so byte order does
            // not matter.
            auto* pairs = reinterpret_cast<uint64_t*>(first);
            for (int x = 0; x < source.width(); ++x)
                pairs[x] = uint64_t(from[x]) * 0x100000001u;
        } else {
            for (int x = 0; x < source.width(); ++x)
                std::fill_n(first + size_t(x) * perPixel, perPixel, from[x]);
        }
        // The first row is already widened; the other perPixel - 1 rows of the square are plain
        // copies of it.
        for (int copy = 1; copy < perPixel; ++copy)
            std::memcpy(device.scanLine(y * perPixel + copy), first, rowBytes);
    }
    return device;
}
