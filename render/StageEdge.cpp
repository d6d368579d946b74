#include "render/StageEdge.h"

#include "stage/Stage.h"
#include "stage/ViewZoom.h"

#include <algorithm>
#include <cstdint>

namespace {

// The view pixels [from, to) along one axis that show the stage, whose size is `size` stage
// pixels; either end may lie beyond the view, by two pixels at most, so that a stage just out of
// sight still has its edge drawn along the view's border.
void OnStage(int64_t origin, TZoom zoom, int viewPixels, int64_t size, int& from, int& to)
{
    const auto clamped = [&](int64_t v) { return int(std::clamp<int64_t>(v, -2, viewPixels + 2)); };
    from = clamped(ViewAtStage(origin, zoom, 0));
    to = clamped(ViewAtStage(origin, zoom, size));
}

} // namespace

QImage ViewImage(const TBitmap& view)
{
    QImage image = view.ToImage();
    const TViewPlace place = CurrentViewPlace();
    if (image.isNull() || place.zoom == TZoom{})
        return image;
    int x0, x1, y0, y1;
    OnStage(place.left, place.zoom, image.width(), int64_t(MapBack.Columns()) * CellSize, x0, x1);
    OnStage(place.top, place.zoom, image.height(), int64_t(MapBack.Rows()) * CellSize, y0, y1);
    const bool anyOn = x0 < x1 && y0 < y1; // else the stage lies wholly beyond the view's border
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const bool rowOn = anyOn && y >= y0 && y < y1;
        const bool rowNear = anyOn && y >= y0 - 1 && y <= y1;
        for (int x = 0; x < image.width(); ++x) {
            if (rowOn && x >= x0 && x < x1) {
                x = x1 - 1; // the stage's pixels stay
                continue;
            }
            row[x] = rowNear && x >= x0 - 1 && x <= x1 ? StageEdgeColour : OffStageColour;
        }
    }
    return image;
}
