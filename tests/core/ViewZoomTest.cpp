/*
 * Checks the arithmetic that ties the 512 x 448 view to the stage: which zoom each level stands
 * for, how far the view may move past the edges, and which stage pixel or cell lies under a view
 * pixel. Most tests pass a place and a stage size to functions and compare the returned place. The
 * last two work on the editor's shared view state instead, so they begin with FreshStage and set
 * the zoom level and the place before asking for anything. Zooming and scrolling both end in the
 * same limits, which is why ClampViewOrigin is tested by itself and then used to work out what
 * zooming must give.
 */
#include "Fixtures.h"
#include "stage/PenEdit.h"
#include "stage/ViewZoom.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The order runs from the closest zoom to the farthest, and the stepping test relies on it: each
// entry must be exactly one step out from the one before.
constexpr TZoomLevel Levels[] = {TZoomLevel::In4, TZoomLevel::In2, TZoomLevel::One, TZoomLevel::Out2, TZoomLevel::Out4,
    TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole};

struct TStageSize {
    int32_t width, height;
};
// The start-up size, odd sizes that are no whole screens, one screen, a long strip and the
// largest stage the editor's tests use.
constexpr TStageSize Stages[] = {
    {512, 448}, {300, 1000}, {256, 224}, {5 * 256 + 40, 224 + 17}, {256, 100 * 224}, {64 * 256, 64 * 224}};

std::string Where(TStageSize stage, TViewPlace place, int x, int y)
{
    return "stage " + std::to_string(stage.width) + "x" + std::to_string(stage.height) + ", view at " +
        std::to_string(place.left) + "," + std::to_string(place.top) + " zoom " + std::to_string(place.zoom.in) + "/" +
        std::to_string(place.zoom.out) + ", pointer " + std::to_string(x) + "," + std::to_string(y);
}

} // namespace

TEST(ViewZoomTest, TableStepsInAndOutAndStopsAtItsEnds)
{
    // There is one entry fewer than in Levels, since the zoom of Whole depends on the stage's size
    // and has no fixed value. The loop below therefore runs over this array and not over Levels.
    const TZoom expected[] = {{4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 16}};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(ZoomOf(Levels[i], 512, 448), expected[i]);
    // The bound i + 1 keeps the pair inside the array. Both directions are checked for each pair,
    // so stepping in undoes stepping out.
    for (size_t i = 0; i + 1 < std::size(Levels); ++i) {
        EXPECT_EQ(ZoomedOut(Levels[i]), Levels[i + 1]);
        EXPECT_EQ(ZoomedIn(Levels[i + 1]), Levels[i]);
    }
    EXPECT_EQ(ZoomedIn(TZoomLevel::In4), TZoomLevel::In4);
    EXPECT_EQ(ZoomedOut(TZoomLevel::Whole), TZoomLevel::Whole);
}

TEST(ViewZoomTest, WholeIsTheNearestZoomAtWhichTheStageFits)
{
    struct Case {
        int32_t width, height;
        TZoom zoom;
    };
    // A stage 1000 high needs 1000 / 448, rounded up to 3, though its width of 300 would fit at 1.
    // So Whole may give a zoom the table of levels does not have. One pixel over the view, 513,
    // already costs a full step to 1/2, while small stages stop at 4 and an empty one counts as
    // small.
    const Case cases[] = {
        {512, 448, {1, 1}},
        {256, 224, {2, 1}},
        {128, 112, {4, 1}},
        {16, 16, {4, 1}},
        {0, 0, {4, 1}},
        {4 * 256, 4 * 224, {1, 2}},
        {64 * 256, 64 * 224, {1, 32}},
        {300, 1000, {1, 3}}, // the taller side decides
        {256, 100 * 224, {1, 50}},
        {513, 448, {1, 2}},
    };
    for (const Case& c : cases) {
        const TZoom zoom = ZoomOf(TZoomLevel::Whole, c.width, c.height);
        EXPECT_EQ(zoom, c.zoom) << c.width << "x" << c.height;
        EXPECT_LE(c.width * zoom.in / zoom.out, 512) << c.width << "x" << c.height;
        EXPECT_LE(c.height * zoom.in / zoom.out, 448) << c.width << "x" << c.height;
    }
}

TEST(ViewZoomTest, AtZoomOneTheViewKeepsTheButtonsLimits)
{
    // One screen before the stage up to its last screen.
    const TZoom one;
    // The limits are minus half the view and the stage's size minus half the view. At zoom one
    // half of 512 is 256, so a stage of 768 allows -256 to 512.
    EXPECT_EQ(ClampViewOrigin(-1000, one, 512, 3 * 256), -256);
    EXPECT_EQ(ClampViewOrigin(10000, one, 512, 3 * 256), 2 * 256);
    EXPECT_EQ(ClampViewOrigin(-1000, one, 448, 2 * 224), -224);
    EXPECT_EQ(ClampViewOrigin(10000, one, 448, 2 * 224), 224);
    EXPECT_EQ(ClampViewOrigin(100, one, 512, 3 * 256), 100);
    // Zoomed in or out the view's middle stays on the stage.
    EXPECT_EQ(ClampViewOrigin(-1000, {4, 1}, 512, 3 * 256), -64);
    // Half the view is measured in stage pixels: at 1/16 it is 256 x 16 = 4096, at 4 it is 256 / 4
    // = 64. Zoomed far out, even the upper limit is negative here, 768 - 4096.
    EXPECT_EQ(ClampViewOrigin(-100000, {1, 16}, 512, 3 * 256), -4096);
    EXPECT_EQ(ClampViewOrigin(100000, {1, 16}, 512, 3 * 256), 3 * 256 - 4096);
}

TEST(ViewZoomTest, ThePointUnderThePointerStaysPutOverEveryStep)
{
    // Corners and the middle of the view, and some odd positions that do not divide evenly when
    // zoomed in.
    const int pointers[][2] = {{0, 0}, {511, 447}, {256, 224}, {1, 446}, {137, 93}, {510, 0}};
    for (const TStageSize stage : Stages) {
        for (const TZoomLevel from : Levels) {
            const TZoom zoom = ZoomOf(from, stage.width, stage.height);
            // The view at each of its edges and in its middle.
            const int64_t lefts[] = {ClampViewOrigin(INT32_MIN, zoom, 512, stage.width),
                ClampViewOrigin(INT32_MAX, zoom, 512, stage.width), stage.width / 2 - StageSpan(zoom, 256)};
            // The extreme arguments are clamped to the first and last place allowed, and the third
            // value puts the middle of the stage in the middle of the view.
            const int64_t tops[] = {ClampViewOrigin(INT32_MIN, zoom, 448, stage.height),
                ClampViewOrigin(INT32_MAX, zoom, 448, stage.height), stage.height / 2 - StageSpan(zoom, 224)};
            for (const int64_t left : lefts)
                for (const int64_t top : tops)
                    for (const auto& p : pointers)
                        for (const TZoomLevel to : {ZoomedIn(from), ZoomedOut(from)}) {
                            const TViewPlace place{left, top, zoom};
                            const TZoom toZoom = ZoomOf(to, stage.width, stage.height);
                            // At either end of the levels the step leads to the same level, so
                            // this also covers zooming to the zoom already in use.
                            const TViewPlace zoomed = ZoomAbout(place, toZoom, p[0], p[1], stage.width, stage.height);
                            const std::string where = Where(stage, place, p[0], p[1]);
                            ASSERT_EQ(zoomed.zoom, toZoom) << where;
                            // Where the edges allow it exactly the same stage pixel; where they
                            // do not, as near as they allow.
                            const int64_t x = StageAtView(left, zoom, p[0]), y = StageAtView(top, zoom, p[1]);
                            // The new origin is the stage pixel under the pointer minus the
                            // pointer's distance in the new zoom. From origin 0 at zoom one with
                            // the pointer at 256, going to 2 gives 256 - 128 = 128.
                            const int64_t wantLeft = x - StageAtView(0, toZoom, p[0]);
                            const int64_t wantTop = y - StageAtView(0, toZoom, p[1]);
                            EXPECT_EQ(zoomed.left, ClampViewOrigin(wantLeft, toZoom, 512, stage.width)) << where;
                            EXPECT_EQ(zoomed.top, ClampViewOrigin(wantTop, toZoom, 448, stage.height)) << where;
                            // The pointer keeps its stage pixel only where the limits did not move
                            // the origin, so the check is made for each axis by itself.
                            if (zoomed.left == wantLeft) {
                                EXPECT_EQ(StageAtView(zoomed.left, toZoom, p[0]), x) << where;
                            }
                            if (zoomed.top == wantTop) {
                                EXPECT_EQ(StageAtView(zoomed.top, toZoom, p[1]), y) << where;
                            }
                        }
        }
    }
}

TEST(ViewZoomTest, ZoomingOutAndBackInAtAPointReturnsToTheSamePlace)
{
    // The stage is so large and the start so near its middle that the limits are not reached at
    // any zoom down to 1/16. On a small stage the clamping would move the view and it could not
    // return.
    const TStageSize stage{64 * 256, 64 * 224};
    for (const auto& p : {std::pair{256, 224}, std::pair{0, 0}, std::pair{511, 447}, std::pair{3, 301}}) {
        const TViewPlace start{32 * 256 + 7, 32 * 224 - 5, {}};
        TViewPlace place = start;
        TZoomLevel level = TZoomLevel::One;
        const int64_t x = StageAtView(start.left, start.zoom, p.first);
        for (; level != TZoomLevel::Out16;) {
            level = ZoomedOut(level);
            place = ZoomAbout(
                place, ZoomOf(level, stage.width, stage.height), p.first, p.second, stage.width, stage.height);
            // Comparing with the x of the start, not of the previous step, shows that rounding
            // does not add up. With the pointer at 3, the origin is 8199 at zoom one, 8201 at 2
            // and 8202 at 4, and the pixel is 8202 each time.
            EXPECT_EQ(StageAtView(place.left, place.zoom, p.first), x);
        }
        for (; level != TZoomLevel::In4;) {
            level = ZoomedIn(level);
            place = ZoomAbout(
                place, ZoomOf(level, stage.width, stage.height), p.first, p.second, stage.width, stage.height);
            EXPECT_EQ(StageAtView(place.left, place.zoom, p.first), x);
        }
        // The loop ends at 4, so two more steps lead back to zoom one. The full comparison that
        // follows also covers the vertical place, which the loops do not check.
        place = ZoomAbout(place, {2, 1}, p.first, p.second, stage.width, stage.height);
        place = ZoomAbout(place, {}, p.first, p.second, stage.width, stage.height);
        EXPECT_EQ(place, start);
    }
}

// Both axes are brought within the limits on every call, even one with a movement of 0; this is
// what pulls back a view left at 1280 on a stage 512 wide.
TEST(ViewZoomTest, ScrollingKeepsToTheEdgesAndBringsABeyondViewBack)
{
    const TViewPlace start{0, 0, {}};
    EXPECT_EQ(ScrollView(start, -64, -56, 512, 448), (TViewPlace{-64, -56, {}}));
    EXPECT_EQ(ScrollView(start, -10000, 10000, 512, 448), (TViewPlace{-256, 224, {}}));
    // Zoomed out a view pixel is several stage pixels; zoomed in a part of one.
    EXPECT_EQ(ScrollView({0, 0, {1, 4}}, 64, 56, 4096, 4096), (TViewPlace{256, 224, {1, 4}}));
    // The movement is given in view pixels: at 4 the 64 and 56 become 16 and 14 stage pixels, at
    // 1/4 they become 256 and 224.
    EXPECT_EQ(ScrollView({0, 0, {4, 1}}, 64, 56, 4096, 4096), (TViewPlace{16, 14, {4, 1}}));
    // A view left beyond a stage that became smaller comes back to the edge at the first turn.
    EXPECT_EQ(ScrollView({5 * 256, 0, {}}, 0, 56, 512, 448), (TViewPlace{256, 56, {}}));
}

TEST(ViewZoomTest, TheEditorStateHoldsThePlaceInScreensAndPixels)
{
    FreshStage();
    for (const TViewPlace place :
        {TViewPlace{-1, -1, {}}, TViewPlace{-256, -224, {}}, TViewPlace{300, 500, {}}, TViewPlace{0, 0, {}}}) {
        // The place is split into a screen and an offset that is never negative, so it rounds
        // down: -1 across becomes screen -1 with offset 255, and 300 becomes screen 1 with offset
        // 44.
        PutView(place);
        EXPECT_EQ(CurrentViewPlace(), place);
        EXPECT_GE(ViewOffsetX, 0);
        EXPECT_LT(ViewOffsetX, 256);
        EXPECT_GE(ViewOffsetY, 0);
        EXPECT_LT(ViewOffsetY, 224);
    }
    PutView({-1, 500, {}});
    EXPECT_EQ(ViewPosX, -1); // the screen that holds the view's top-left pixel
    // 500 is two screens of 224 and 52 pixels more.
    EXPECT_EQ(ViewPosY, 2);
    EXPECT_FALSE(ViewOnScreens());
    PutViewAtScreen(1, 0);
    EXPECT_TRUE(ViewOnScreens());
    // The view still begins exactly at a screen, so it is the zoom alone that makes the answer
    // false.
    ViewZoomLevel = TZoomLevel::In2;
    EXPECT_FALSE(ViewOnScreens());
}

TEST(ViewZoomTest, ThePointerReachesTheCellUnderItAtEveryZoom)
{
    FreshStage();
    ResizeStage(4 * 256, 4 * 224);
    struct Case {
        TZoomLevel level;
        TViewPlace place; // zoom filled from the level
        int x, y;
        int32_t column, row;
    };
    // Cells are 16 pixels. At 1/16 the view pixel 257 from origin -4096 is stage pixel 16, hence
    // column 1. The stage is 1024 x 896, so Whole is 1/2 and view pixel 511 is stage pixel 1022,
    // column 63, the last one.
    const Case cases[] = {
        {TZoomLevel::One, {0, 0, {}}, 17, 33, 1, 2},
        {TZoomLevel::One, {-256, 37, {}}, 300, 10, 2, 2}, // between screens
        {TZoomLevel::In4, {0, 0, {}}, 63, 64, 0, 1},
        {TZoomLevel::In4, {100, 50, {}}, 0, 0, 6, 3},
        {TZoomLevel::In2, {256, 224, {}}, 511, 447, 31, 27},
        {TZoomLevel::Out2, {0, 0, {}}, 8, 7, 1, 0},
        {TZoomLevel::Out4, {0, 0, {}}, 255, 223, 63, 55},
        {TZoomLevel::Out16, {-4096, -3584, {}}, 256 + 1, 224 + 1, 1, 1},
        {TZoomLevel::Whole, {0, 0, {}}, 511, 447, 63, 55},
    };
    for (const Case& c : cases) {
        ViewZoomLevel = c.level;
        PutView(c.place);
        const std::optional<TCell> cell = CellUnderViewPixel(c.x, c.y);
        // The test must stop here when there is no cell, as the lines below read the value.
        ASSERT_TRUE(cell) << int(c.level) << " " << c.x << "," << c.y;
        EXPECT_EQ(cell->column, c.column) << int(c.level) << " " << c.x << "," << c.y;
        EXPECT_EQ(cell->row, c.row) << int(c.level) << " " << c.x << "," << c.y;
        EXPECT_EQ(MovePointerTo(c.x, c.y), *cell);
    }
    // Off the stage at every zoom: left of it zoomed in as well.
    ViewZoomLevel = TZoomLevel::In4;
    // At 4 the view pixel 255 lies 63 stage pixels in, at -1, just left of the stage; 256 lies 64
    // in, at 0. Rounding towards zero instead would put a point just off the stage into column 0.
    PutView({-64, 0, {}});
    EXPECT_FALSE(CellUnderViewPixel(255, 0));
    EXPECT_TRUE(CellUnderViewPixel(256, 0));
}
