#include "Fixtures.h"
#include "render/DrawChip.h"
#include "platform/Canvas.h"
#include "render/StageView.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Chip n of the fixture sheet is filled with n % 200 + 1, with 255 at its pixel (1, 1).
uint8_t ChipIndex(int n) { return uint8_t(n % 200 + 1); }

class StageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshStage();
        MapChipBmp = MakeTestSheet(64);
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 256; ++x)
                HitChipBmp->ScanLine(y)[x] = x % 16 < 8 ? uint8_t(100 + x / 16) : 255; // left half opaque
    }
    uint8_t At(int x, int y) const { return view.ScanLine(y)[x]; }
    bool Render(const TViewOptions& options) { return RenderStageView(view, options); }

    TBitmap view;
};

} // namespace

TEST_F(StageViewTest, NothingIsDrawnWithoutASheet)
{
    MapChipBmp.reset();
    view = TBitmap(3, 3);
    EXPECT_FALSE(Render({}));
    EXPECT_EQ(view.Width(), 3);
}

TEST_F(StageViewTest, BackdropBackgroundOpaqueForegroundTransparentHitOnTop)
{
    MapBack[0][0] = 3;
    MapFore[0][0] = 5;
    MapFore[1][0] = 6; // over an empty background
    MapBack[2][0] = 7;
    MapHit[2][0] = 3;
    MapHit[3][0] = HitNone;
    ASSERT_TRUE(Render({.show = {true, true, true}, .hatchFore = false}));
    EXPECT_EQ(view.Width(), 512);
    EXPECT_EQ(view.Height(), 448);
    EXPECT_EQ(view.Palette(), MapChipBmp->Palette());
    EXPECT_EQ(At(0, 0), ChipIndex(5)); // foreground over background
    EXPECT_EQ(At(1, 1), 255); // both transparent there: the opaque background's 255
    EXPECT_EQ(At(16, 0), ChipIndex(6));
    EXPECT_EQ(At(17, 1), BackdropIndex); // foreground hole over an empty background
    EXPECT_EQ(At(32, 0), 103); // hit value 3: square (48, 0) of the hit chips
    EXPECT_EQ(At(32 + 8, 0), ChipIndex(7)); // the hit chip's transparent half
    EXPECT_EQ(At(48, 0), BackdropIndex); // hit value 15 draws nothing
    EXPECT_EQ(At(511, 447), BackdropIndex);
}

TEST_F(StageViewTest, HiddenLayersAreNotDrawn)
{
    MapBack[0][0] = 3;
    MapFore[1][0] = 6;
    MapHit[2][0] = 1;
    ASSERT_TRUE(Render({.show = {false, false, false}, .hatchFore = false}));
    for (int x : {0, 16, 32})
        EXPECT_EQ(At(x, 0), BackdropIndex);
}

TEST_F(StageViewTest, HatchNeedsForegroundVisibleHatchBoxAndForegroundEdited)
{
    struct Case {
        bool showFore, hatch;
        TLayerId editLayer;
        bool expectHatch;
    };
    MapBack[0][0] = 3;
    MapFore[1][0] = 6;
    constexpr TLayerId Back = TLayerId::Back, Fore = TLayerId::Fore, Hit = TLayerId::Hit;
    for (const Case& c : {Case{true, true, Fore, true}, Case{false, true, Fore, false}, Case{true, false, Fore, false},
             Case{true, true, Back, false}, Case{true, true, Hit, false}}) {
        ASSERT_TRUE(Render({.show = {true, c.showFore, false}, .hatchFore = c.hatch, .editLayer = c.editLayer}));
        EXPECT_EQ(At(0, 0) == HatchIndex, c.expectHatch); // hatch over the background chip
        EXPECT_EQ(At(1, 0), ChipIndex(3)); // odd pixel: the chip shows through
        EXPECT_EQ(At(16, 0), c.showFore ? ChipIndex(6) : BackdropIndex); // no hatch on a foreground chip
        EXPECT_EQ(At(510, 446) == HatchIndex, c.expectHatch);
    }
}

TEST_F(StageViewTest, HatchStaysFixedToTheStageAndStopsAtItsEdge)
{
    ViewPosX = -1;
    ViewPosY = 1; // stage rows 14 .. 27 in view rows 0 .. 13, nothing below
    ASSERT_TRUE(Render({.show = {true, true, false}, .hatchFore = true, .editLayer = TLayerId::Fore}));
    EXPECT_EQ(At(256, 0), HatchIndex);
    EXPECT_EQ(At(257, 0), BackdropIndex);
    EXPECT_EQ(At(0, 0), BackdropIndex); // left of the stage: no hatch
    EXPECT_EQ(At(256, 224), BackdropIndex); // below the stage
}

TEST_F(StageViewTest, GridCoversEveryCellCornerLineButNotTheRightAndBottomEdge)
{
    ASSERT_TRUE(Render({.show = {true, false, false}, .showGrid = true}));
    const uint8_t gray = MapChipBmp->NearestIndex(0xff808080);
    ASSERT_NE(gray, BackdropIndex);
    struct Case {
        int x, y;
        bool grid;
    };
    for (const Case& c : {Case{0, 0, true}, Case{16, 5, true}, Case{5, 16, true}, Case{496, 447, true},
             Case{511, 432, true}, Case{1, 1, false}, Case{511, 447, false}, Case{15, 15, false}})
        EXPECT_EQ(At(c.x, c.y) == gray, c.grid) << c.x << "," << c.y;
}

TEST_F(StageViewTest, SelectionFrameOnlyWithTheSelectionToolAndClippedToTheView)
{
    const uint8_t white = MapChipBmp->NearestIndex(0xffffffff);
    ASSERT_NE(white, BackdropIndex);
    SelRect = {1, 1, 3, 2}; // pixels 16..47 across, 16..31 down
    ASSERT_TRUE(Render({.selectionTool = false}));
    EXPECT_EQ(At(16, 16), BackdropIndex);
    ASSERT_TRUE(Render({.selectionTool = true}));
    EXPECT_EQ(At(16, 16), white);
    EXPECT_EQ(At(47, 31), white);
    EXPECT_EQ(At(30, 16), white);
    EXPECT_EQ(At(30, 20), BackdropIndex); // inside stays
    EXPECT_EQ(At(48, 16), BackdropIndex); // right is exclusive

    SelRect = {30, 20, 40, 40}; // runs past the view's right and bottom edges
    ASSERT_TRUE(Render({.selectionTool = true}));
    EXPECT_EQ(At(480, 320), white);
    EXPECT_EQ(At(511, 320), white);
    EXPECT_EQ(At(480, 447), white);
    EXPECT_EQ(At(511, 447), BackdropIndex);

    SelRect = {-1, -1, -1, -1};
    ASSERT_TRUE(Render({.selectionTool = true}));
    EXPECT_EQ(At(0, 0), BackdropIndex);
}

TEST_F(StageViewTest, ViewBeyondTheStageShowsOnlyBackdrop)
{
    ResizeStage(256, 224);
    MapBack.Fill(3);
    ViewPosX = -1;
    ASSERT_TRUE(Render({}));
    EXPECT_EQ(At(255, 0), BackdropIndex); // left of the stage
    EXPECT_EQ(At(256, 0), ChipIndex(3)); // stage column 0
    EXPECT_EQ(At(256, 224), BackdropIndex); // below a one-screen stage
    ViewPosX = 0;
    ASSERT_TRUE(Render({}));
    EXPECT_EQ(At(255, 223), ChipIndex(3));
    EXPECT_EQ(At(256, 0), BackdropIndex);
}

TEST_F(StageViewTest, ChipsOffTheSheetAndOddSheetsReadNothingOutside)
{
    MapBack[0][0] = 4000; // far below a 64-pixel sheet
    MapBack[1][0] = ChipNone - 1;
    MapBack[2][0] = 48; // row 3: the last of the sheet
    MapHit[0][0] = 200; // below the 16-pixel hit picture
    ASSERT_TRUE(Render({.show = {true, false, true}}));
    EXPECT_EQ(At(0, 0), BackdropIndex);
    EXPECT_EQ(At(16, 0), BackdropIndex);
    EXPECT_EQ(At(32, 0), ChipIndex(48));

    MapChipBmp = std::make_unique<TBitmap>(); // an empty sheet
    ASSERT_TRUE(Render({.show = {true, true, false}}));
    EXPECT_EQ(At(32, 0), BackdropIndex);
    HitChipBmp.reset();
    ASSERT_TRUE(Render({.show = {true, false, true}}));
    EXPECT_EQ(At(0, 0), BackdropIndex);
}

TEST_F(StageViewTest, HitChipsLieOverForegroundChipsAndTheHatchAndUnderTheGrid)
{
    MapBack[0][0] = 3;
    MapFore[0][0] = 5;
    MapHit[0][0] = 2;
    MapBack[1][0] = 3; // an empty foreground cell: hatched while the foreground is edited
    MapHit[1][0] = 4;
    ASSERT_TRUE(Render({.show = {true, true, true}, .hatchFore = true, .editLayer = TLayerId::Fore}));
    EXPECT_EQ(At(0, 0), 102); // the hit chip's opaque half over the foreground chip
    EXPECT_EQ(At(8, 0), ChipIndex(5)); // its transparent half shows the foreground chip
    EXPECT_EQ(At(16, 0), 104); // over the hatch
    EXPECT_EQ(At(24, 0), HatchIndex); // the hatch through the transparent half
    EXPECT_EQ(At(25, 0), ChipIndex(3)); // and the background between the hatch's pixels

    ASSERT_TRUE(Render({.show = {true, true, true}, .showGrid = true, .hatchFore = true, .editLayer = TLayerId::Fore}));
    const uint8_t gray = MapChipBmp->NearestIndex(0xff808080);
    EXPECT_EQ(At(0, 5), gray); // the grid over the hit chip
    EXPECT_EQ(At(18, 0), gray);
    EXPECT_EQ(At(2, 2), 102);
}

TEST_F(StageViewTest, SelectionFrameLiesOverTheGrid)
{
    const uint8_t white = MapChipBmp->NearestIndex(0xffffffff);
    const uint8_t gray = MapChipBmp->NearestIndex(0xff808080);
    ASSERT_NE(white, gray);
    SelRect = {1, 1, 3, 2}; // pixels 16..47 across, 16..31 down
    ASSERT_TRUE(Render({.showGrid = true, .selectionTool = true}));
    struct Case {
        int x, y;
        uint8_t index;
    };
    for (const Case& c : {Case{16, 16, white}, // the top-left corner, where two grid lines cross
             Case{32, 16, white}, // the top edge across a grid column
             Case{16, 24, white}, // the left edge along a grid column
             Case{32, 24, gray}, // the grid inside the frame stays
             Case{47, 31, white}, Case{48, 16, gray}})
        EXPECT_EQ(At(c.x, c.y), c.index) << c.x << "," << c.y;
}

namespace {

// The view as the layer order reads: backdrop, then each layer chip by chip with the clipped
// block copies, the hatch, the grid as lines and the frame. The view drawn row by row must
// equal it pixel for pixel.
TBitmap LayerByLayer(const TViewOptions& options)
{
    TBitmap view;
    view.AssignPaletteFilled(*MapChipBmp, 512, 448, BackdropIndex);
    auto forEachCell = [](auto draw) {
        for (int i = 0; i < 28; ++i)
            for (int j = 0; j < 32; ++j) {
                const int64_t column = int64_t(ViewPosX) * 16 + j, row = int64_t(ViewPosY) * 14 + i;
                if (column >= 0 && column < MapBack.Columns() && row >= 0 && row < MapBack.Rows())
                    draw(j * 16, i * 16, int32_t(column), int32_t(row));
            }
    };
    if (options.show[TLayerId::Back])
        forEachCell([&](int x, int y, int32_t c, int32_t r) {
            if (MapBack[c][r] != ChipNone)
                BitBlt(&view, x, y, 16, 16, MapChipBmp.get(), ChipOrigin(MapBack[c][r]).X, ChipOrigin(MapBack[c][r]).Y);
        });
    if (options.show[TLayerId::Fore])
        forEachCell([&](int x, int y, int32_t c, int32_t r) {
            if (MapFore[c][r] != ChipNone)
                DrawChipTrans(
                    &view, x, y, 16, 16, MapChipBmp.get(), ChipOrigin(MapFore[c][r]).X, ChipOrigin(MapFore[c][r]).Y);
            else if (options.hatchFore && options.editLayer == TLayerId::Fore)
                DrawHatch(&view, x, y, 16, 16);
        });
    if (options.show[TLayerId::Hit])
        forEachCell([&](int x, int y, int32_t c, int32_t r) {
            if (MapHit[c][r] != HitNone)
                DrawChipTrans(
                    &view, x, y, 16, 16, HitChipBmp.get(), ChipOrigin(MapHit[c][r]).X, ChipOrigin(MapHit[c][r]).Y);
        });
    TCanvas canvas(view);
    if (options.showGrid) {
        canvas.PenColor = clGray;
        for (int y = 0; y < 448; y += 16)
            for (int x = 0; x < 512; x += 16) {
                canvas.Polyline({x, y}, {x + 16, y});
                canvas.Polyline({x, y}, {x, y + 16});
            }
    }
    if (options.selectionTool && SelectionValid(SelRect)) {
        canvas.BrushColor = clWhite;
        canvas.FrameRect({SelRect.Left * 16 - ViewPosX * 256, SelRect.Top * 16 - ViewPosY * 224,
            SelRect.Right * 16 - ViewPosX * 256, SelRect.Bottom * 16 - ViewPosY * 224});
    }
    return view;
}

} // namespace

TEST_F(StageViewTest, RowByRowEqualsLayerByLayer)
{
    // Chips on the sheet, off it, cut by its edges, and empty cells, in every layer.
    ResizeStage(3 * 256, 2 * 224);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = (c + r) % 5 == 0 ? ChipNone : uint16_t((c * 7 + r * 3) % 90);
            MapFore[c][r] = (c * 3 + r) % 4 == 0 ? ChipNone : uint16_t((c * 11 + r) % 100);
            MapHit[c][r] = uint8_t((c + 2 * r) % 18);
        }
    SelRect = {5, 3, 40, 20};
    const std::vector<TTestSheet> sheets = SheetsOfEveryKind(64);
    const TBitmap fixtureHits = *HitChipBmp;
    struct Hits {
        const char* what;
        std::function<std::unique_ptr<TBitmap>()> make;
    };
    const Hits hitPictures[] = {
        {"hit chips", [&] { return std::make_unique<TBitmap>(fixtureHits); }},
        {"hit chips 8 high and 40 wide",
            [&] {
                auto hits = std::make_unique<TBitmap>(fixtureHits);
                hits->SetSize(40, 8);
                return hits;
            }},
        {"no hit chips", [] { return std::unique_ptr<TBitmap>(); }},
    };
    const TPoint positions[] = {{0, 0}, {-1, -1}, {1, 0}, {2, 1}, {-1, 1}};
    view = TBitmap(7, 7); // a view of another size before: every pixel is drawn anew
    for (const TTestSheet& sheet : sheets)
        for (const Hits& hits : hitPictures) {
            MapChipBmp = sheet.make();
            HitChipBmp = hits.make();
            for (const TPoint position : positions)
                for (int flags = 0; flags < 64; ++flags) {
                    const TViewOptions options{.show = {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0},
                        .showGrid = (flags & 8) != 0,
                        .hatchFore = (flags & 16) != 0,
                        .editLayer = (flags & 32) != 0 ? TLayerId::Fore : TLayerId::Hit,
                        .selectionTool = (flags & 3) == 3};
                    ViewPosX = position.X;
                    ViewPosY = position.Y;
                    SCOPED_TRACE(testing::Message() << sheet.what << ", " << hits.what << ", view at " << position.X
                                                    << ", " << position.Y << ", options " << flags);
                    ASSERT_TRUE(Render(options));
                    ASSERT_EQ(view.ToBmp(), LayerByLayer(options).ToBmp());
                }
        }
}
