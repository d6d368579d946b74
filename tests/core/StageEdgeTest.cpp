#include "Fixtures.h"
#include "render/StageEdge.h"
#include "render/ZoomedView.h"
#include "stage/ViewZoom.h"

#include <gtest/gtest.h>
#include <utility>

// Wherever the view places the stage, at any zoom but 1, the pixels beyond it are the view's own
// greys whatever colour the sheet's backdrop is, even exactly one of them, and the stage's pixels
// keep the sheet's colours.
TEST(StageEdgeTest, ZoomedTheStageEdgeShowsOverEveryBackdrop)
{
    FreshStage();
    ResizeStage(6 * 256, 4 * 224);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r)
            MapBack[c][r] = uint16_t((c + r) % 40);
    const TViewOptions options{.show = {true, true, false}};
    for (const QRgb backdrop :
        {qRgb(40, 60, 90), OffStageColour, StageEdgeColour, qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        MapChipBmp = MakeTestSheet(64);
        QList<QRgb> palette = MapChipBmp->Palette();
        palette[15] = backdrop;
        MapChipBmp->SetPalette(palette);
        for (const TZoomLevel level : {TZoomLevel::In4, TZoomLevel::In2, TZoomLevel::Out2, TZoomLevel::Out4,
                 TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole}) {
            ViewZoomLevel = level;
            const TZoom zoom = ZoomOf(level, StageWidth, StageHeight);
            // The stage's top-left corner at view pixel (40, 32), its bottom-right one in the view
            // too when zoomed out.
            const TViewPlace place{-40 * zoom.out / zoom.in, -32 * zoom.out / zoom.in, zoom};
            PutView(place);
            TBitmap view;
            ASSERT_TRUE(RenderView(view, options));
            const QImage image = ViewImage(view);
            const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
            const auto colourOf = [&](int x, int y) { return view.Palette()[view.ScanLine(y)[x]] & 0xFFFFFF; };
            SCOPED_TRACE(
                testing::Message() << "zoom " << zoom.in << "/" << zoom.out << ", backdrop " << std::hex << backdrop);
            EXPECT_EQ(at(0, 0), OffStageColour & 0xFFFFFF);
            EXPECT_EQ(at(39, 50), StageEdgeColour & 0xFFFFFF);
            EXPECT_EQ(at(100, 31), StageEdgeColour & 0xFFFFFF);
            EXPECT_EQ(at(39, 31), StageEdgeColour & 0xFFFFFF); // the corner
            EXPECT_EQ(at(38, 50), OffStageColour & 0xFFFFFF);
            for (const auto& [x, y] : {std::pair{40, 32}, {41, 33}, {100, 50}})
                EXPECT_EQ(at(x, y), colourOf(x, y)) << x << "," << y;
            if (zoom.out >= 4) { // the whole stage, 6 x 4 screens, in the view
                const int right = 40 + int(StageWidth / zoom.out), bottom = 32 + int(StageHeight / zoom.out);
                EXPECT_EQ(at(right - 1, bottom - 1), colourOf(right - 1, bottom - 1));
                EXPECT_EQ(at(right, bottom - 1), StageEdgeColour & 0xFFFFFF);
                EXPECT_EQ(at(right - 1, bottom), StageEdgeColour & 0xFFFFFF);
                EXPECT_EQ(at(right + 1, bottom - 1), OffStageColour & 0xFFFFFF);
                EXPECT_EQ(at(511, 447), OffStageColour & 0xFFFFFF);
            }
        }
    }
}

// A stage just beyond the view's left border still has its edge along it.
TEST(StageEdgeTest, AStageJustOutOfSightHasItsEdgeAlongTheBorder)
{
    FreshStage();
    ResizeStage(256, 224);
    MapChipBmp = MakeTestSheet(64);
    ViewZoomLevel = TZoomLevel::In2;
    PutView({256, 0, {2, 1}}); // the stage's last pixel column just left of view pixel 0
    TBitmap view;
    ASSERT_TRUE(RenderView(view, {}));
    const QImage image = ViewImage(view);
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, StageEdgeColour & 0xFFFFFF);
    EXPECT_EQ(image.pixel(1, 10) & 0xFFFFFF, OffStageColour & 0xFFFFFF);
    EXPECT_EQ(image.pixel(0, 447) & 0xFFFFFF, StageEdgeColour & 0xFFFFFF); // the stage's whole height
}

// At zoom 1 the view shows its picture's colours alone, off the stage too.
TEST(StageEdgeTest, AtZoomOneTheViewIsItsPictureAlone)
{
    FreshStage();
    ResizeStage(256, 224);
    MapChipBmp = MakeTestSheet(64);
    ViewZoomLevel = TZoomLevel::One;
    const TViewOptions options{.show = {true, true, false}, .showGrid = true};
    for (const TViewPlace place : {TViewPlace{0, 0, {}}, TViewPlace{-37, -13, {}}}) {
        PutView(place);
        TBitmap view;
        ASSERT_TRUE(RenderView(view, options));
        EXPECT_EQ(ViewImage(view), view.ToImage()) << place.left;
    }
}
