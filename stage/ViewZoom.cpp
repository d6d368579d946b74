/*
 * Turns zoom levels into in/out ratios, and moves, zooms and clamps the view's top-left corner in
 * stage pixels. Zooming and scrolling build a new place from the one given and end in
 * ClampViewPlace, so their results respect the stage's edges. The editor's view state is shared:
 * CurrentViewPlace reads it as one place, and the Put functions split a place back into screens
 * and offsets without clamping it.
 */
#include "stage/ViewZoom.h"

#include "stage/Stage.h"

#include <algorithm>

namespace {

// Rounds towards minus infinity for a positive b, where plain division would round towards zero:
// -1 over 512 gives -1, not 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Whole: the farthest of 4, 2 and 1 would cover the stage twice over, so the nearest that fits.
TZoom WholeStageZoom(int64_t width, int64_t height)
{
    for (int64_t in : {4, 2})
        if (width * in <= ViewWidth && height * in <= ViewHeight)
            return {in, 1};
    // Both divisions round up and the larger wins, so neither side is cut off: 1024 x 1000 pixels
    // in a 512 x 448 view needs 2 and 3, hence 1/3.
    const int64_t out =
        std::max({int64_t(1), (width + ViewWidth - 1) / ViewWidth, (height + ViewHeight - 1) / ViewHeight});
    return {1, out};
}

} // namespace

TZoom ZoomOf(TZoomLevel level, int32_t stageWidth, int32_t stageHeight)
{
    switch (level) {
    case TZoomLevel::In4: return {4, 1};
    case TZoomLevel::In2: return {2, 1};
    case TZoomLevel::One: return {1, 1};
    case TZoomLevel::Out2: return {1, 2};
    case TZoomLevel::Out4: return {1, 4};
    case TZoomLevel::Out8: return {1, 8};
    case TZoomLevel::Out16: return {1, 16};
    case TZoomLevel::Whole: return WholeStageZoom(std::max(stageWidth, 0), std::max(stageHeight, 0));
    }
    return {};
}

// The steps rely on TZoomLevel being declared from nearest to farthest without gaps.
TZoomLevel ZoomedIn(TZoomLevel level) { return level == TZoomLevel::In4 ? level : TZoomLevel(int(level) - 1); }

TZoomLevel ZoomedOut(TZoomLevel level) { return level == TZoomLevel::Whole ? level : TZoomLevel(int(level) + 1); }

int64_t ClampViewOrigin(int64_t origin, TZoom zoom, int64_t viewPixels, int64_t stagePixels)
{
    const int64_t half = StageSpan(zoom, viewPixels) / 2;
    // A negative stage size counts as 0, which keeps the lower bound from exceeding the upper, as
    // std::clamp requires.
    return std::clamp(origin, -half, std::max(stagePixels, int64_t(0)) - half);
}

TViewPlace ClampViewPlace(TViewPlace place, int32_t stageWidth, int32_t stageHeight)
{
    place.left = ClampViewOrigin(place.left, place.zoom, ViewWidth, stageWidth);
    place.top = ClampViewOrigin(place.top, place.zoom, ViewHeight, stageHeight);
    return place;
}

TViewPlace ZoomAbout(const TViewPlace& place, TZoom to, int x, int y, int32_t stageWidth, int32_t stageHeight)
{
    const int64_t stageX = StageAtView(place.left, place.zoom, x), stageY = StageAtView(place.top, place.zoom, y);
    // The new corner puts stageX back under x: StageAtView(left, to, x) is stageX again.
    const TViewPlace zoomed{stageX - StageAtView(0, to, x), stageY - StageAtView(0, to, y), to};
    return ClampViewPlace(zoomed, stageWidth, stageHeight);
}

TViewPlace ScrollView(const TViewPlace& place, int64_t dx, int64_t dy, int32_t stageWidth, int32_t stageHeight)
{
    TViewPlace moved = place;
    moved.left += StageAtView(0, place.zoom, dx);
    moved.top += StageAtView(0, place.zoom, dy);
    // A view left beyond the stage (the stage became smaller) comes back only as far as the edge.
    return ClampViewPlace(moved, stageWidth, stageHeight);
}

TViewPlace CurrentViewPlace()
{
    return {int64_t(ViewPosX) * ScreenWidth + ViewOffsetX, int64_t(ViewPosY) * ScreenHeight + ViewOffsetY,
        ZoomOf(ViewZoomLevel, StageWidth, StageHeight)};
}

// Leaves ViewZoomLevel alone and ignores place.zoom; a caller changing zoom sets the level itself.
void PutView(const TViewPlace& place)
{
    ViewPosX = int32_t(FloorDiv(place.left, ScreenWidth));
    ViewPosY = int32_t(FloorDiv(place.top, ScreenHeight));
    // Since the screen was rounded down, the offset is never negative, even left of the stage.
    ViewOffsetX = int32_t(place.left - int64_t(ViewPosX) * ScreenWidth);
    ViewOffsetY = int32_t(place.top - int64_t(ViewPosY) * ScreenHeight);
}

void PutViewAtScreen(int32_t x, int32_t y)
{
    ViewPosX = x;
    ViewPosY = y;
    ViewOffsetX = ViewOffsetY = 0;
}

void PutViewOnNearestScreen(const TViewPlace& place)
{
    ViewZoomLevel = TZoomLevel::One;
    // Adding half a screen before rounding down picks the nearest screen; a tie goes right or
    // down.
    PutViewAtScreen(int32_t(FloorDiv(place.left + ScreenWidth / 2, ScreenWidth)),
        int32_t(FloorDiv(place.top + ScreenHeight / 2, ScreenHeight)));
}

bool ViewOnScreens() { return ViewZoomLevel == TZoomLevel::One && ViewOffsetX == 0 && ViewOffsetY == 0; }
