#pragma once
// How large the stage view shows the stage, and where. The view keeps its 512 x 448 pixels at
// every zoom and shows more or fewer cells; a point of the view lies at the stage pixel of its
// top-left corner plus the point's offset scaled by the zoom.
#include <cstdint>

// The zoom levels, from the nearest to the farthest; Whole fits the whole stage into the view.
enum class TZoomLevel { In4, In2, One, Out2, Out4, Out8, Out16, Whole };

// View pixels per stage pixel as in / out, one of the two 1: zoomed in a stage pixel is `in`
// view pixels square; zoomed out a view pixel takes one stage pixel of every `out`.
struct TZoom {
    int64_t in = 1, out = 1;
    bool operator==(const TZoom&) const = default;
};

// The zoom of a level for a stage of the given size in pixels. Whole is the nearest zoom at which
// the whole stage fits into the view: 4, 2 or 1 for small stages, else one over a whole number.
TZoom ZoomOf(TZoomLevel level, int32_t stageWidth, int32_t stageHeight);

// One step nearer or farther; the ends stay.
TZoomLevel ZoomedIn(TZoomLevel level);
TZoomLevel ZoomedOut(TZoomLevel level);

// The view on the stage: the stage pixel at its top-left corner, and its zoom.
struct TViewPlace {
    int64_t left = 0, top = 0;
    TZoom zoom;
    bool operator==(const TViewPlace&) const = default;
};

// The stage pixel under view pixel v along one axis whose view starts at stage pixel origin;
// rounded down, so that view pixels left of the view's corner stay left of it when zoomed in.
inline int64_t StageAtView(int64_t origin, TZoom zoom, int64_t v)
{
    const int64_t scaled = v * zoom.out;
    return origin + (scaled >= 0 ? scaled / zoom.in : -((-scaled + zoom.in - 1) / zoom.in));
}

// The view pixel where stage pixel s begins along one axis whose view starts at stage pixel
// origin; zoomed out, the first view pixel at or after it.
inline int64_t ViewAtStage(int64_t origin, TZoom zoom, int64_t s)
{
    const int64_t scaled = (s - origin) * zoom.in;
    return scaled >= 0 ? (scaled + zoom.out - 1) / zoom.out : -(-scaled / zoom.out);
}

// The stage pixels that viewPixels view pixels take along one axis.
inline int64_t StageSpan(TZoom zoom, int64_t viewPixels) { return viewPixels * zoom.out / zoom.in; }

// The view's corner kept where the view's middle stays on the stage: from half the view before
// its first pixel to half the view before its end. At zoom 1 that is one screen before the first
// screen up to the last screen, as the view's buttons keep it.
int64_t ClampViewOrigin(int64_t origin, TZoom zoom, int64_t viewPixels, int64_t stagePixels);
TViewPlace ClampViewPlace(TViewPlace place, int32_t stageWidth, int32_t stageHeight);

// The view at another zoom with the stage pixel under view point (x, y) still under it, as far as
// the stage's edges let the view go.
TViewPlace ZoomAbout(const TViewPlace& place, TZoom to, int x, int y, int32_t stageWidth, int32_t stageHeight);

// The view moved by dx, dy view pixels (positive: towards the stage's right and bottom), kept at
// the edges.
TViewPlace ScrollView(const TViewPlace& place, int64_t dx, int64_t dy, int32_t stageWidth, int32_t stageHeight);

// The view as the editor state places it (ViewPosX, ViewOffsetX, ... and ViewZoomLevel), and
// back: the screens hold the view's top-left pixel, the offsets the pixels past them.
TViewPlace CurrentViewPlace();
void PutView(const TViewPlace& place);
// The view at a screen, on its first pixel; the zoom stays.
void PutViewAtScreen(int32_t x, int32_t y);
// Zoom 1 on the screen nearest to place's top-left corner.
void PutViewOnNearestScreen(const TViewPlace& place);
// Zoom 1 at a whole screen: the view the buttons move, drawn as it always was.
bool ViewOnScreens();
