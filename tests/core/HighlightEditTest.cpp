#include "Fixtures.h"
#include "render/DrawChip.h"
#include "render/ZoomedView.h"
#include "stage/ViewZoom.h"

#include <gtest/gtest.h>
#include <array>

namespace {

// A palette in which each chip colour's halfway mix with the black backdrop is exactly another
// entry, every other entry white: a faded pixel can only be that entry.
constexpr uint8_t BackColour = 10, BackFaded = 20, ForeColour = 30, ForeFaded = 40, HitColour = 50, HitFaded = 60;

class HighlightEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshStage();
        ResizeStage(6 * 256, 4 * 224);
        QList<QRgb> palette(256, qRgb(255, 255, 255));
        palette[BackdropIndex] = qRgb(0, 0, 0);
        palette[BackColour] = qRgb(200, 100, 50);
        palette[BackFaded] = qRgb(100, 50, 25);
        palette[ForeColour] = qRgb(40, 200, 120);
        palette[ForeFaded] = qRgb(20, 100, 60);
        palette[HitColour] = qRgb(0, 0, 200);
        palette[HitFaded] = qRgb(0, 0, 100);
        // Chip 0 of the background all BackColour; chip 1 of the foreground ForeColour but for a
        // transparent right half; hit chip 1 HitColour on its top half.
        MapChipBmp = std::make_unique<TBitmap>(32, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                MapChipBmp->ScanLine(y)[x] = x < 16 ? BackColour : x < 24 ? ForeColour : TransparentIndex;
        MapChipBmp->SetPalette(palette);
        HitChipBmp = std::make_unique<TBitmap>(32, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                HitChipBmp->ScanLine(y)[x] = x >= 16 && y < 8 ? HitColour : TransparentIndex;
        for (int32_t c = 0; c < MapBack.Columns(); ++c)
            for (int32_t r = 0; r < MapBack.Rows(); ++r) {
                MapBack[c][r] = (c + r) % 3 == 0 ? ChipNone : 0;
                MapFore[c][r] = (c + 2 * r) % 2 == 0 ? 1 : ChipNone;
                MapHit[c][r] = c % 4 == 0 ? 1 : HitNone;
            }
    }
};

TBitmap Rendered(const TViewOptions& options)
{
    TBitmap view;
    EXPECT_TRUE(RenderView(view, options));
    return view;
}

} // namespace

// With the edit layer highlighted, every pixel of another layer's chip is faded and the edit
// layer's stay sharp, at every zoom and wherever the view lies; turned off, the view is as it was
// before, the faded pictures kept aside notwithstanding.
TEST_F(HighlightEditTest, LayersNotEditedAreFadedAtEveryZoom)
{
    const TViewPlace places[] = {{0, 0, {}}, {37, -13, {}}, {-64, -56, {}}};
    for (const TLayerId edited : AllLayerIds)
        for (const TZoomLevel level : {TZoomLevel::In4, TZoomLevel::In2, TZoomLevel::One, TZoomLevel::Out2,
                 TZoomLevel::Out4, TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole})
            for (TViewPlace place : places) {
                ViewZoomLevel = level;
                place.zoom = ZoomOf(level, StageWidth, StageHeight);
                PutView(place);
                SCOPED_TRACE(testing::Message() << "layer " << int(edited) << ", zoom " << place.zoom.in << "/"
                                                << place.zoom.out << " at " << place.left << "," << place.top);
                TViewOptions options{.show = {true, true, true}, .hatchFore = false, .editLayer = edited};
                const TBitmap plain = Rendered(options);
                options.highlightEdit = true;
                const TBitmap highlighted = Rendered(options);
                options.highlightEdit = false;
                EXPECT_EQ(Rendered(options).ToImage(), plain.ToImage()) << "off again";

                std::array<uint8_t, 256> expected{};
                for (int i = 0; i < 256; ++i)
                    expected[size_t(i)] = uint8_t(i);
                if (edited != TLayerId::Back)
                    expected[BackColour] = BackFaded;
                if (edited != TLayerId::Fore)
                    expected[ForeColour] = ForeFaded;
                if (edited != TLayerId::Hit)
                    expected[HitColour] = HitFaded;
                int wrong = 0, faded = 0;
                for (int y = 0; y < 448; ++y)
                    for (int x = 0; x < 512; ++x) {
                        const uint8_t before = plain.ScanLine(y)[x], after = highlighted.ScanLine(y)[x];
                        wrong += after != expected[before];
                        faded += after != before;
                    }
                EXPECT_EQ(wrong, 0);
                EXPECT_GT(faded, 0);
            }
}
