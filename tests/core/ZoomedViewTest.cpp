#include "Fixtures.h"
#include "platform/Canvas.h"
#include "render/ZoomedView.h"
#include "stage/ViewZoom.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The whole stage as the view draws it at zoom 1 on whole screens, put together from views two
// screens apart: what every other zoom must show, pixel for pixel, where it shows a stage pixel.
TBitmap StitchedStage(const TViewOptions& options)
{
    TBitmap stage(StageWidth, StageHeight), view;
    for (int32_t sy = 0; sy < StageHeight / 224; sy += 2)
        for (int32_t sx = 0; sx < StageWidth / 256; sx += 2) {
            PutViewAtScreen(sx, sy);
            RenderStageView(view, options);
            for (int y = 0; y < 448 && sy * 224 + y < StageHeight; ++y)
                for (int x = 0; x < 512 && sx * 256 + x < StageWidth; ++x)
                    stage.ScanLine(sy * 224 + y)[sx * 256 + x] = view.ScanLine(y)[x];
        }
    return stage;
}

// A stage of the given screens with every kind of cell: empty, chips on and off the sheet.
void FillStage(int32_t screensAcross, int32_t screensDown)
{
    ResizeStage(screensAcross * 256, screensDown * 224);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = (c + r) % 5 == 0 ? ChipNone : uint16_t((c * 7 + r * 3) % 90);
            MapFore[c][r] = (c * 3 + r) % 4 == 0 ? ChipNone : uint16_t((c * 11 + r) % 100);
            MapHit[c][r] = uint8_t((c + 2 * r) % 16);
        }
}

// The view pixels at place that do not show the stage pixel under them (the backdrop off the stage).
int WrongPixels(const TBitmap& view, const TViewPlace& place, const TBitmap& stage)
{
    int wrong = 0;
    for (int y = 0; y < 448; ++y)
        for (int x = 0; x < 512; ++x) {
            const int64_t sx = StageAtView(place.left, place.zoom, x), sy = StageAtView(place.top, place.zoom, y);
            const bool on = sx >= 0 && sy >= 0 && sx < StageWidth && sy < StageHeight;
            wrong += view.ScanLine(y)[x] != (on ? stage.ScanLine(int(sy))[sx] : 15);
        }
    return wrong;
}

class ZoomedViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshStage();
        FillStage(6, 4);
        MapChipBmp = MakeTestSheet(64); // chips 64 and above lie off the sheet
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 256; ++x)
                HitChipBmp->ScanLine(y)[x] = x % 16 < 8 ? uint8_t(100 + x / 16) : 255;
    }
};

} // namespace

TEST_F(ZoomedViewTest, EveryViewPixelShowsTheStagePixelUnderIt)
{
    const TViewOptions all{.show = {true, true, true}, .hatchFore = true, .editLayer = TLayerId::Fore};
    struct TCase {
        const char* name;
        int32_t screensAcross, screensDown;
        int sheetWidth; // the sheet of 64 rows cut to this width
        bool showBack, showFore;
    };
    // 6 x 4 screens fit the view at 1/3, 64 x 3 at 1/32; a sheet 100 pixels wide cuts its chips.
    const TCase cases[] = {
        {"both layers", 6, 4, 256, true, true},
        {"background only, cut chips", 6, 4, 100, true, false},
        {"foreground only", 6, 4, 256, false, true},
        {"a long stage", 64, 3, 256, true, true},
    };
    for (const TCase& test : cases) {
        FillStage(test.screensAcross, test.screensDown);
        MapChipBmp->SetWidth(test.sheetWidth);
        TViewOptions shown = all;
        shown.show[TLayerId::Back] = test.showBack;
        shown.show[TLayerId::Fore] = test.showFore;
        // Zoomed out only the background and the foreground show.
        TViewOptions farOff = shown;
        farOff.show[TLayerId::Hit] = false;
        farOff.hatchFore = false;
        PutViewAtScreen(0, 0);
        ViewZoomLevel = TZoomLevel::One;
        const TBitmap near = StitchedStage(shown), far = StitchedStage(farOff);
        const TViewPlace places[] = {{0, 0, {}}, {37, -13, {}}, {-256, -224, {}}, {1000, 555, {}}, {-3, 801, {}}};
        for (const TZoomLevel level : {TZoomLevel::In4, TZoomLevel::In2, TZoomLevel::One, TZoomLevel::Out2,
                 TZoomLevel::Out4, TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole}) {
            ViewZoomLevel = level;
            const TZoom zoom = ZoomOf(level, StageWidth, StageHeight);
            const bool zoomedOut = zoom.out > 1;
            for (TViewPlace place : places) {
                place.zoom = zoom;
                PutView(place);
                TBitmap view;
                ASSERT_TRUE(RenderView(view, shown));
                EXPECT_EQ(WrongPixels(view, place, zoomedOut ? far : near), 0)
                    << test.name << ": zoom " << zoom.in << "/" << zoom.out << " at " << place.left << "," << place.top;
            }
        }
    }
}

// Zoomed out, what was drawn is kept with the cells it came from, and the layers' counts of
// their columns' changes tell which to compare again: a redraw after an edit of any kind, after
// a move by whole view pixels or by any stage pixels, or after the layer boxes changed, still
// shows every stage pixel under the view.
TEST_F(ZoomedViewTest, ZoomedOutARedrawShowsEditsAndMoves)
{
    FillStage(64, 3); // 1/32 fits it whole: every other cell
    TViewOptions shown{.show = {true, true, false}};
    const auto wrongPixels = [&] {
        const TViewPlace place = CurrentViewPlace();
        const TZoomLevel level = ViewZoomLevel;
        TBitmap view;
        RenderView(view, shown);
        ViewZoomLevel = TZoomLevel::One;
        PutViewAtScreen(0, 0);
        const TBitmap stage = StitchedStage(shown);
        ViewZoomLevel = level;
        PutView(place);
        return WrongPixels(view, place, stage);
    };
    for (const TZoomLevel level :
        {TZoomLevel::Out2, TZoomLevel::Out4, TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole}) {
        const TZoom zoom = ZoomOf(level, StageWidth, StageHeight);
        const auto put = [&](int64_t left, int64_t top) {
            ViewZoomLevel = level;
            PutView({left, top, zoom});
        };
        const std::string name = "zoom 1/" + std::to_string(zoom.out);
        put(40, 8);
        EXPECT_EQ(wrongPixels(), 0) << name;
        // Cells under the view edited, some emptied; the hidden hit layer too.
        for (int32_t c = 2; c < 40; c += 3)
            for (int32_t r = 0; r < 20; r += 2) {
                MapBack[c][r] = c % 2 ? ChipNone : uint16_t(c + r);
                MapFore[c][r] = r % 4 ? ChipNone : uint16_t(40 + c);
                MapHit[c][r] = 3;
            }
        put(40, 8);
        EXPECT_EQ(wrongPixels(), 0) << name << " after an edit";
        put(40 + 3 * zoom.out, 8 - 5 * zoom.out); // whole view pixels: the same pixels of the chips
        EXPECT_EQ(wrongPixels(), 0) << name << " moved by whole view pixels";
        put(40 + 3 * zoom.out + 1, 8 + 7); // other pixels of the chips
        EXPECT_EQ(wrongPixels(), 0) << name << " moved by stage pixels";
        shown.show[TLayerId::Back] = false;
        EXPECT_EQ(wrongPixels(), 0) << name << " without the background";
        shown.show[TLayerId::Back] = true;
        put(40, 8);
        EXPECT_EQ(wrongPixels(), 0) << name << " back where it was";
        // Whole layers changed: a column written through its pointer, layers swapped for changed
        // copies (as an undone resize puts them back), a layer filled.
        std::fill_n(MapBack[9], MapBack.Rows(), uint16_t(7));
        EXPECT_EQ(wrongPixels(), 0) << name << " after a column's fill";
        TChipLayer other = MapFore;
        other[20][4] = 3;
        MapFore.Swap(other);
        EXPECT_EQ(wrongPixels(), 0) << name << " after a swap";
        MapFore.Swap(other);
        EXPECT_EQ(wrongPixels(), 0) << name << " after a swap back";
        MapBack.Fill(uint16_t(11));
        EXPECT_EQ(wrongPixels(), 0) << name << " after a fill";
        FillStage(64, 3);
    }
    // A stage taller than the view at 1/2, moved up and down: rows newly shown above and below.
    FillStage(6, 8);
    ViewZoomLevel = TZoomLevel::Out2;
    for (const int64_t top : {400, 0, 400, 900}) {
        PutView({100, top, {1, 2}});
        EXPECT_EQ(wrongPixels(), 0) << "zoom 1/2 at top " << top;
    }
}

TEST_F(ZoomedViewTest, ZoomedOutTheViewFollowsAChangeOfTheSheet)
{
    const TViewOptions back{.show = {true, false, false}};
    MapBack[0][0] = 3;
    ViewZoomLevel = TZoomLevel::Out2;
    PutView({0, 0, {1, 2}});
    TBitmap view;
    RenderView(view, back);
    const uint8_t before = view.ScanLine(0)[0];
    MapChipBmp->ScanLine(0)[3 * 16] = uint8_t(before + 1); // chip 3's top-left pixel, in place
    RenderView(view, back);
    EXPECT_EQ(view.ScanLine(0)[0], uint8_t(before + 1));
    MapChipBmp = MakeTestSheet(64); // a sheet put in its place
    RenderView(view, back);
    EXPECT_EQ(view.ScanLine(0)[0], before);
}

TEST_F(ZoomedViewTest, AtZoomOneOnScreensTheViewIsTheStageViewsOwn)
{
    const TViewOptions options{
        .show = {true, true, true}, .showGrid = true, .editLayer = TLayerId::Fore, .selectionTool = true};
    SelRect = {3, 2, 40, 20};
    PutViewAtScreen(-1, 1);
    TBitmap zoomed, own;
    RenderView(zoomed, options);
    RenderStageView(own, options);
    EXPECT_EQ(zoomed.ToImage(), own.ToImage());
}

TEST_F(ZoomedViewTest, GridRunsAlongCellsZoomedInAndAlongScreensZoomedOut)
{
    const TViewOptions grid{.show = {false, false, false}, .showGrid = true};
    TBitmap view;
    const uint8_t line = [&] {
        RenderView(view, grid);
        return view.NearestIndex(clGray);
    }();
    const auto rowIsLine = [&](int y) { return view.ScanLine(y)[5] == line && view.ScanLine(y)[300] == line; };
    const auto columnIsLine = [&](int x) { return view.ScanLine(5)[x] == line && view.ScanLine(300)[x] == line; };

    ViewZoomLevel = TZoomLevel::In2;
    PutView({8, 0, {2, 1}}); // half a cell in: the first line at view x 16
    RenderView(view, grid);
    EXPECT_TRUE(rowIsLine(0));
    EXPECT_TRUE(rowIsLine(32));
    EXPECT_FALSE(rowIsLine(16));
    EXPECT_FALSE(columnIsLine(0));
    EXPECT_TRUE(columnIsLine(16));
    EXPECT_TRUE(columnIsLine(48));
    EXPECT_FALSE(columnIsLine(32));

    ViewZoomLevel = TZoomLevel::Out2;
    PutView({0, 0, {1, 2}});
    RenderView(view, grid);
    for (int x : {0, 128, 256, 384})
        EXPECT_TRUE(columnIsLine(x)) << x;
    for (int y : {0, 112, 224, 336})
        EXPECT_TRUE(rowIsLine(y)) << y;
    EXPECT_FALSE(columnIsLine(8)); // no line per cell
    EXPECT_FALSE(rowIsLine(8));
}

TEST_F(ZoomedViewTest, SelectionFrameZoomedInOnlyAndAtTheCellsEdges)
{
    SelRect = {2, 1, 4, 3};
    const TViewOptions options{.show = {false, false, false}, .selectionTool = true};
    TBitmap view;
    ViewZoomLevel = TZoomLevel::In2;
    PutView({0, 0, {2, 1}});
    RenderView(view, options);
    const uint8_t white = view.NearestIndex(clWhite);
    EXPECT_EQ(view.ScanLine(32)[64], white); // cell (2, 1) begins at view (64, 32)
    EXPECT_EQ(view.ScanLine(95)[127], white); // cell (3, 2) ends at view (127, 95)
    EXPECT_NE(view.ScanLine(40)[70], white);
    ViewZoomLevel = TZoomLevel::Out2;
    PutView({0, 0, {1, 2}});
    RenderView(view, options);
    EXPECT_NE(view.ScanLine(16)[16], white);
}
