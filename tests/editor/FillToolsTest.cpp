// The bucket, the rectangle, the line, the ellipse and the pen's stamp through the window's real handlers: the keys
// that choose them, what a click or a drag fills, the frames and the preview over the view, the
// blocks chosen on the palette or picked from the stage, and each edit as one step of the
// history.
#include "EditorFixture.h"
#include "Mouse.h"
#include "stage/History.h"
#include "stage/Stamp.h"
#include "stage/StageLayers.h"
#include "support/Stages.h"

#include <QToolButton>
#include <functional>

namespace {

constexpr QRgb Backdrop = qRgb(40, 60, 90);
constexpr QRgb PaletteFrame = qRgb(255, 102, 102);

// The colour of chip n on the sheet FillToolsTest uses: every pixel of chip n is one index.
QRgb ChipColour(int n) { return qRgb(n % 100, 200, 100); }

} // namespace

class FillToolsTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        auto sheet = std::make_unique<TBitmap>(256, 448);
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 256; ++x)
                sheet->ScanLine(y)[x] = uint8_t(100 + ((y / 16) * 16 + x / 16) % 100);
        QList<QRgb> palette = TBitmap::DefaultPalette();
        palette[15] = Backdrop;
        for (int i = 0; i < 100; ++i)
            palette[100 + i] = ChipColour(i);
        sheet->SetPalette(palette);
        MapChipBmp = std::move(sheet);
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        form->MapDraw();
        StageHistory().Clear();
        redraws->count = 0;
    }

    // The middle of a cell in pixels of the view, which stands at screen (0, 0).
    static QPoint At(int column, int row) { return {column * CellSize + 8, row * CellSize + 8}; }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse::Click(form->ImgBack, button, at, modifiers);
    }
    void Drag(const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = {})
    {
        Mouse::Drag(form->ImgBack, points, button, modifiers);
    }
    void Edit(TLayerId layer) { form->RadioEdit->SetItemIndex(int(layer)); }
    QRgb ViewPixel(int x, int y) const { return form->ImgBack->Picture().pixel(x, y); }
    // What a colour drawn on the view becomes: the sheet's nearest entry.
    static QRgb OnView(QRgb colour) { return MapChipBmp->Palette()[MapChipBmp->NearestIndex(colour)]; }
    // A block stamp chosen by a left drag over the chip palette, between the chips at two points.
    void DragOverPalette(QPoint from, QPoint to) { Mouse::Drag(form->ImgMapChip, {from, to}); }

    // Undo and redo of the one step the action made, back to the stage before and after it, each
    // with one redraw of the view.
    void ExpectOneStepThatUndoes(const TStageLayers& before, const QString& name)
    {
        const TStageLayers after = TStageLayers::OfStage();
        ASSERT_NE(after, before);
        ASSERT_EQ(StageHistory().Count(), 1);
        EXPECT_EQ(StageHistory().UndoName(), name);
        for (int round = 0; round < 2; ++round) {
            redraws->count = 0;
            Key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(TStageLayers::OfStage(), before);
            Key(Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(TStageLayers::OfStage(), after);
            EXPECT_EQ(redraws->count, 2);
        }
    }
};

TEST_F(FillToolsTest, KeysChooseTheNewToolsAndTheToolBarKeepsItsTwoButtons)
{
    const QList<QToolButton*> buttons = form->ToolBar->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(form->ToolButton1->geometry(), QRect(0, 2, 23, 23));
    EXPECT_EQ(form->ToolButton2->geometry(), QRect(23, 2, 23, 23));
    struct Step {
        Qt::Key key;
        size_t tool;
        bool penDown, selectionDown;
    };
    for (const Step& step : {Step{Qt::Key_F, 2, false, false}, Step{Qt::Key_R, 3, false, false},
             Step{Qt::Key_S, 1, false, true}, Step{Qt::Key_R, 3, false, false}, Step{Qt::Key_B, 0, true, false}}) {
        Key(step.key);
        for (size_t i = 0; i < form->Tools.size(); ++i)
            EXPECT_EQ(form->Tools[i].menuItem->isChecked(), i == step.tool) << step.key;
        EXPECT_EQ(form->ToolButton1->Down(), step.penDown) << step.key;
        EXPECT_EQ(form->ToolButton2->Down(), step.selectionDown) << step.key;
    }
}

TEST_F(FillToolsTest, TheBucketFillsTheClickedRegionOfTheEditLayerInsideTheSelection)
{
    // A wall down column 10 splits the background; the foreground and hit layer are empty.
    const auto walled = [] {
        MapBack.Fill(ChipNone);
        MapFore.Fill(ChipNone);
        MapHit.Fill(HitNone);
        for (int32_t r = 0; r < 28; ++r)
            MapBack[10][r] = 50;
    };
    struct Case {
        const char* what;
        TLayerId layer;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        std::optional<TRect> selection;
        std::function<void(TStageLayers&)> expect; // on the stage before; nothing: no change
        std::function<void()> prepare = {};
    };
    const auto fillBack = [](int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t value) {
        return [=](TStageLayers& stage) {
            for (int32_t c = left; c < right; ++c)
                for (int32_t r = top; r < bottom; ++r)
                    if (stage.back[c][r] == ChipNone)
                        stage.back[c][r] = value;
        };
    };
    const Case cases[] = {
        {"left of the wall", TLayerId::Back, At(3, 3), {}, {}, fillBack(0, 0, 10, 28, 7)},
        {"left of the wall, with the start-up's selection of no cell", TLayerId::Back, At(3, 3), {}, TRect{0, 0, 0, 0},
            fillBack(0, 0, 10, 28, 7)},
        {"right of the wall, from the last cell", TLayerId::Back, At(31, 27), {}, {}, fillBack(11, 0, 32, 28, 7)},
        {"the wall", TLayerId::Back, At(10, 5), {}, {},
            [](TStageLayers& stage) {
                for (int32_t r = 0; r < 28; ++r)
                    stage.back[10][r] = 7;
            }},
        {"the wall emptied by Ctrl", TLayerId::Back, At(10, 5), Qt::ControlModifier, {},
            [](TStageLayers& stage) {
                for (int32_t r = 0; r < 28; ++r)
                    stage.back[10][r] = ChipNone;
            }},
        {"inside the selection", TLayerId::Back, At(12, 3), {}, TRect{8, 2, 14, 6}, fillBack(11, 2, 14, 6, 7)},
        {"the whole foreground", TLayerId::Fore, At(0, 0), {}, {},
            [](TStageLayers& stage) { stage.fore = TChipLayer(32, 28, 7); }},
        {"the whole hit layer with the hit chip", TLayerId::Hit, At(20, 20), {}, {},
            [](TStageLayers& stage) { stage.hit = THitLayer(32, 28, 4); }},
        {"outside the selection", TLayerId::Back, At(3, 3), {}, TRect{8, 2, 14, 6}, {}},
        {"a cell that holds the pen's chip", TLayerId::Back, At(5, 5), {}, {}, {}, [] { MapBack[5][5] = 7; }},
        {"emptying empty cells", TLayerId::Fore, At(5, 5), Qt::ControlModifier, {}, {}},
        {"below the stage's last row", TLayerId::Back, QPoint(8, 448), {}, {}, {}},
    };
    Key(Qt::Key_F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walled();
        if (c.prepare)
            c.prepare();
        Edit(c.layer);
        CurMapChip = 7;
        CurHitChip = 0x104; // the hit layer takes the low 8 bits
        SelRect = c.selection.value_or(TRect{-1, -1, -1, -1});
        form->MapDraw();
        StageHistory().Clear();
        redraws->count = 0;
        const TStageLayers before = TStageLayers::OfStage();
        Click(c.at, c.modifiers);
        if (!c.expect) {
            EXPECT_EQ(TStageLayers::OfStage(), before);
            EXPECT_EQ(StageHistory().Count(), 0);
            EXPECT_EQ(redraws->count, 0);
            continue;
        }
        TStageLayers expected = before;
        c.expect(expected);
        EXPECT_EQ(TStageLayers::OfStage(), expected);
        EXPECT_EQ(redraws->count, 1);
        ExpectOneStepThatUndoes(before, QStringLiteral("塗りつぶし"));
    }
    // The selection's frame shows over the view while the bucket is chosen.
    SelRect = {2, 2, 4, 4};
    form->MapDraw();
    EXPECT_EQ(ViewPixel(32, 40), OnView(qRgb(255, 255, 255)));
}

TEST_F(FillToolsTest, TheRectangleFramesItsDragFillsOnReleaseAndEndsOnEscapeOrTheRightButton)
{
    Key(Qt::Key_R);
    const QRgb yellow = OnView(qRgb(255, 255, 0));
    CurMapChip = 9;
    const TStageLayers empty = TStageLayers::OfStage();

    // While the drag lasts the frame follows the pointer and no cell changes.
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(5, 4));
    EXPECT_EQ(ViewPixel(80, 64), yellow);
    Mouse::Move(form->ImgBack, At(2, 6), Qt::LeftButton);
    EXPECT_EQ(ViewPixel(32, 64), yellow); // top-left corner of (2, 4) .. (5, 6)
    EXPECT_EQ(ViewPixel(95, 111), yellow); // bottom-right
    EXPECT_EQ(ViewPixel(48, 80), Backdrop); // inside
    EXPECT_EQ(TStageLayers::OfStage(), empty);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(2, 6));
    TStageLayers expected = empty;
    for (int32_t c = 2; c <= 5; ++c)
        for (int32_t r = 4; r <= 6; ++r)
            expected.back[c][r] = 9;
    EXPECT_EQ(TStageLayers::OfStage(), expected);
    EXPECT_NE(ViewPixel(32, 64), yellow); // the frame went with the fill
    ExpectOneStepThatUndoes(empty, QStringLiteral("矩形塗りつぶし"));

    // Escape, or the right button, during the drag: no fill, no step, the frame gone. Escape
    // without a drag is nobody's.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right button");
        StageHistory().Clear();
        const TStageLayers kept = TStageLayers::OfStage();
        Mouse::Press(form->ImgBack, Qt::LeftButton, At(20, 20));
        Mouse::Move(form->ImgBack, At(25, 22), Qt::LeftButton);
        ASSERT_EQ(ViewPixel(320, 320), yellow);
        if (escape)
            Key(Qt::Key_Escape);
        else
            Mouse::Press(form->ImgBack, Qt::RightButton, At(25, 22));
        EXPECT_NE(ViewPixel(320, 320), yellow);
        Mouse::Move(form->ImgBack, At(26, 22), Qt::LeftButton);
        Mouse::Release(form->ImgBack, Qt::LeftButton, At(26, 22));
        EXPECT_EQ(TStageLayers::OfStage(), kept);
        EXPECT_EQ(StageHistory().Count(), 0);
    }

    // Ctrl at the press empties; the pointer far beyond the stage's corner takes the corner.
    Edit(TLayerId::Hit);
    MapHit.Fill(3);
    StageHistory().Clear();
    const TStageLayers full = TStageLayers::OfStage();
    Drag({At(30, 26), QPoint(100000, 100000)}, Qt::LeftButton, Qt::ControlModifier);
    expected = full;
    for (int32_t c = 30; c < 32; ++c)
        for (int32_t r = 26; r < 28; ++r)
            expected.hit[c][r] = HitNone;
    EXPECT_EQ(TStageLayers::OfStage(), expected);
    ExpectOneStepThatUndoes(full, QStringLiteral("矩形塗りつぶし"));
    // A rectangle that holds the value already: no step, the frame goes.
    StageHistory().Clear();
    Drag({At(30, 26), At(31, 27)}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(StageHistory().Count(), 0);
}

TEST_F(FillToolsTest, TheLineShowsItsChipsWhileDraggedAndPutsThemDownAsOneStep)
{
    Key(Qt::Key_L);
    CurMapChip = 9;
    const TStageLayers empty = TStageLayers::OfStage();

    // The line from (2, 2) to (6, 4) shows translucent, and no cell changes yet.
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(2, 2));
    Mouse::Move(form->ImgBack, At(6, 4), Qt::LeftButton);
    EXPECT_EQ(ViewPixel(33, 32), ChipColour(9)); // (2, 2)
    EXPECT_EQ(ViewPixel(32, 32), Backdrop);
    EXPECT_EQ(ViewPixel(97, 64), ChipColour(9)); // (6, 4)
    EXPECT_EQ(ViewPixel(33, 64), Backdrop); // (2, 4): off the line
    EXPECT_EQ(TStageLayers::OfStage(), empty);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(6, 4));
    TStageLayers expected = empty;
    for (const TCell cell : {TCell{2, 2}, TCell{3, 3}, TCell{4, 3}, TCell{5, 4}, TCell{6, 4}})
        expected.back[cell.column][cell.row] = 9;
    EXPECT_EQ(TStageLayers::OfStage(), expected);
    ExpectOneStepThatUndoes(empty, QStringLiteral("直線"));

    // Escape during the drag: no change, no step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    StageHistory().Clear();
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(2, 2));
    Mouse::Move(form->ImgBack, At(6, 4), Qt::LeftButton);
    Key(Qt::Key_Escape);
    EXPECT_EQ(ViewPixel(33, 32), Backdrop);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(6, 4));
    EXPECT_EQ(TStageLayers::OfStage(), empty);
    EXPECT_EQ(StageHistory().Count(), 0);

    // With a stamp of chips 0 and 1 side by side, the preview reaches the block's right cell
    // beyond the line's last one, and each cell shows the first chip put there.
    DragOverPalette({0, 0}, {16 + 8, 8});
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(2, 2));
    Mouse::Move(form->ImgBack, At(4, 2), Qt::LeftButton);
    EXPECT_EQ(ViewPixel(33, 32), ChipColour(0)); // (2, 2)
    EXPECT_EQ(ViewPixel(49, 32), ChipColour(1)); // (3, 2): the first place's, not the second's 0
    EXPECT_EQ(ViewPixel(81, 32), ChipColour(1)); // (5, 2), beyond the line
    EXPECT_EQ(ViewPixel(97, 32), Backdrop); // (6, 2)
    EXPECT_EQ(ViewPixel(33, 48), Backdrop); // (2, 3)
    Key(Qt::Key_Escape);
}

TEST_F(FillToolsTest, TheEllipseWithShiftIsACircleAndWithCtrlFramesTheCellsItErases)
{
    Key(Qt::Key_E);
    CurMapChip = 9;
    const TStageLayers empty = TStageLayers::OfStage();
    // Shift held at the release: the box from (0, 0) toward (2, 6) becomes 7 x 7.
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(0, 0));
    Mouse::Move(form->ImgBack, At(2, 6), Qt::LeftButton, Qt::ShiftModifier);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(2, 6), Qt::ShiftModifier);
    EXPECT_EQ(MapBack[6][3], 9);
    EXPECT_EQ(MapBack[3][6], 9);
    EXPECT_EQ(MapBack[0][0], ChipNone);
    ExpectOneStepThatUndoes(empty, QStringLiteral("楕円"));

    // Ctrl at the press: the cells to be emptied are framed in yellow.
    const QRgb yellow = OnView(qRgb(255, 255, 0));
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(0, 0), Qt::ControlModifier);
    Mouse::Move(form->ImgBack, At(6, 6), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ViewPixel(3 * 16, 0), yellow); // (3, 0), on the outline
    EXPECT_NE(ViewPixel(0, 0), yellow); // the corner, outside
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(6, 6), Qt::ControlModifier);
    EXPECT_EQ(MapBack[6][3], ChipNone);
    EXPECT_NE(ViewPixel(3 * 16, 0), yellow);
}

TEST_F(FillToolsTest, ALeftDragOverThePaletteChoosesABlockFramedAsTheCurrentChip)
{
    // From chip (3, 4) up and left to chip (1, 2): chips 33 .. 35 over three rows.
    DragOverPalette({3 * 16 + 5, 4 * 16 + 5}, {1 * 16 + 2, 2 * 16 + 9});
    EXPECT_EQ(PenStamp.width, 3);
    EXPECT_EQ(PenStamp.height, 3);
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{33, 49, 65, 34, 50, 66, 35, 51, 67}));
    EXPECT_EQ(CurMapChip, 33);
    const QImage& palette = form->ImgMapChip->Canvas();
    for (const QPoint frame : {QPoint(16, 32), QPoint(17, 33), QPoint(63, 79), QPoint(62, 50), QPoint(40, 32)})
        EXPECT_EQ(palette.pixel(frame), PaletteFrame) << frame.x() << ", " << frame.y();
    // The chips inside are not framed one by one, nor is the chip where the drag began.
    for (const QPoint inside : {QPoint(32, 48), QPoint(47, 63), QPoint(48, 64), QPoint(63 - 2, 79 - 2)})
        EXPECT_NE(palette.pixel(inside), PaletteFrame) << inside.x() << ", " << inside.y();

    // Far beyond the palette the block stops at its edges; a click chooses one chip as ever.
    DragOverPalette({14 * 16, 0}, {5000, -5000});
    EXPECT_EQ(PenStamp.sheetBlock, (TRect{14, 0, 16, 1}));
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mouseClick(form->ImgMapChip, button, {}, QPoint(5 * 16 + 3, 16 + 3));
        EXPECT_EQ(CurMapChip, 21);
        EXPECT_FALSE(StampCovers(TLayerId::Back));
        EXPECT_EQ(form->ImgMapChip->Canvas().pixel(5 * 16, 16), PaletteFrame);
        EXPECT_EQ(form->ImgMapChip->Canvas().pixel(5 * 16 + 16, 16), ChipColour(22)); // one chip framed
        EXPECT_EQ(form->ImgMapChip->Canvas().pixel(14 * 16, 0), ChipColour(14));
    }
    // Only the left button drags a block.
    Mouse::Drag(form->ImgMapChip, {QPoint(0, 0), QPoint(40, 40)}, Qt::RightButton);
    EXPECT_EQ(CurMapChip, 0);
    EXPECT_FALSE(StampCovers(TLayerId::Back));
}

TEST_F(FillToolsTest, ThePenPutsTheBlockDownAlongADragAndShowsItTranslucentBeforeThePress)
{
    DragOverPalette({0, 0}, {16 + 8, 8}); // chips 0 and 1, side by side
    redraws->count = 0;

    // The preview: the block's chips on every other pixel of their cells, the stage between.
    Mouse::Move(form->ImgBack, At(4, 4));
    EXPECT_EQ(redraws->count, 1);
    Mouse::Move(form->ImgBack, At(4, 4) + QPoint(3, 2)); // the same cell
    EXPECT_EQ(redraws->count, 1);
    EXPECT_EQ(ViewPixel(65, 64), ChipColour(0));
    EXPECT_EQ(ViewPixel(64, 64), Backdrop);
    EXPECT_EQ(ViewPixel(80, 79), ChipColour(1));
    EXPECT_EQ(ViewPixel(81, 79), Backdrop);
    EXPECT_EQ(ViewPixel(96, 65), Backdrop); // beside the block
    // Leaving the view takes it away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->ImgBack, &leave);
    EXPECT_EQ(redraws->count, 2);
    EXPECT_EQ(ViewPixel(65, 64), Backdrop);
    EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));

    // A press and a drag one cell right then down: every cell keeps the first value the stroke
    // put there.
    const TStageLayers before = TStageLayers::OfStage();
    Drag({At(4, 4), At(5, 4), At(5, 5)});
    TChipLayer expected(32, 28, ChipNone);
    expected[4][4] = 0;
    expected[5][4] = 1; // the first place's; the second would have put 0 there
    expected[6][4] = 1;
    expected[5][5] = 0;
    expected[6][5] = 1;
    EXPECT_EQ(MapBack, expected);
    EXPECT_EQ(MapFore, before.fore);
    ExpectOneStepThatUndoes(before, QStringLiteral("ペン"));

    // Flipped left to right by X, cut at the stage's right edge: only its first cell lands.
    Key(Qt::Key_X);
    StageHistory().Clear();
    Click(At(31, 0));
    EXPECT_EQ(MapBack[31][0], 1);
    EXPECT_EQ(MapBack[30][0], ChipNone);
    // X twice is the stamp as chosen; Y on a block one cell high changes nothing.
    Key(Qt::Key_X);
    Key(Qt::Key_Y);
    EXPECT_EQ(PenStamp.values, (std::vector<uint16_t>{0, 1}));
    // Ctrl still erases one cell.
    Click(At(4, 4), Qt::ControlModifier);
    EXPECT_EQ(MapBack[4][4], ChipNone);
    EXPECT_EQ(MapBack[5][4], 1);
    // On the hit layer a chip block is not the pen's: it paints the hit chip.
    Edit(TLayerId::Hit);
    CurHitChip = 5;
    Click(At(8, 8));
    EXPECT_EQ(MapHit[8][8], 5);
    EXPECT_EQ(MapHit[9][8], HitNone);
}

TEST_F(FillToolsTest, ARightDragOnTheViewPicksABlockOfTheEditLayer)
{
    for (int32_t c = 0; c < 32; ++c)
        for (int32_t r = 0; r < 28; ++r) {
            MapBack[c][r] = uint16_t(c + r * 32);
            MapHit[c][r] = uint8_t((c + r) % 16);
        }
    form->MapDraw();
    redraws->count = 0;
    const QRgb frame = OnView(PaletteFrame);

    // The press picks one chip as ever; the drag frames the block; the release takes it.
    Mouse::Press(form->ImgBack, Qt::RightButton, At(3, 2));
    EXPECT_EQ(CurMapChip, 3 + 2 * 32);
    EXPECT_EQ(redraws->count, 0);
    Mouse::Move(form->ImgBack, At(5, 3), Qt::RightButton);
    EXPECT_EQ(ViewPixel(48, 32), frame);
    EXPECT_EQ(ViewPixel(95, 63), frame);
    Mouse::Release(form->ImgBack, Qt::RightButton, At(5, 3));
    EXPECT_EQ(PenStamp.width, 3);
    EXPECT_EQ(PenStamp.height, 2);
    EXPECT_NE(ViewPixel(48, 32), frame);

    const TStageLayers before = TStageLayers::OfStage();
    Click(At(20, 20));
    TStageLayers expected = before;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 2; ++j)
            expected.back[20 + i][20 + j] = uint16_t(3 + i + (2 + j) * 32);
    EXPECT_EQ(TStageLayers::OfStage(), expected);
    ExpectOneStepThatUndoes(before, QStringLiteral("ペン"));

    // A right click without a drag picks one chip, and the pen paints that chip alone again.
    Click(At(7, 7), {}, Qt::RightButton);
    EXPECT_EQ(CurMapChip, 7 + 7 * 32);
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    // A drag back onto its first cell picks that one chip too.
    Drag({At(1, 1), At(2, 2), At(1, 1)}, Qt::RightButton);
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    EXPECT_EQ(CurMapChip, 1 + 32);

    // On the hit layer the block is of hit values, for the hit layer alone.
    Edit(TLayerId::Hit);
    Drag({At(0, 0), At(1, 0)}, Qt::RightButton);
    EXPECT_TRUE(StampCovers(TLayerId::Hit));
    EXPECT_FALSE(StampCovers(TLayerId::Back));
    Click(At(10, 0));
    EXPECT_EQ(MapHit[10][0], 0);
    EXPECT_EQ(MapHit[11][0], 1);
}

TEST_F(FillToolsTest, ChoosingASingleChipAnyWayMakesTheStampOneCellAgain)
{
    struct Way {
        const char* what;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"a click on the chip palette",
            [&] {
                QTest::mouseClick(form->ImgMapChip, Qt::MiddleButton, {}, {40, 8});
            }},
        {"a click on the hit chips",
            [&] {
                QTest::mouseClick(form->ImgHitChip, Qt::LeftButton, {}, {40, 8});
            }},
        {"a keypad digit", [&] { Key(Qt::Key_6, Qt::KeypadModifier); }},
        {"a right click on the view", [&] { Click(At(0, 0), {}, Qt::RightButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        DragOverPalette({0, 0}, {40, 40});
        ASSERT_TRUE(StampCovers(TLayerId::Back));
        way.choose();
        EXPECT_FALSE(StampCovers(TLayerId::Back));
        // The palette frames one chip again.
        EXPECT_NE(form->ImgMapChip->Canvas().pixel(47, 47), PaletteFrame);
        MapBack.Fill(ChipNone);
        Click(At(9, 9));
        EXPECT_EQ(MapBack[10][9], ChipNone);
        EXPECT_EQ(MapBack[9][10], ChipNone);
    }
}

// Each edit of the line and the ellipse, and of every tool drawing at random, is one step whose
// undo gives back every cell of all three layers as it was, over a stage where every cell differs.
TEST_F(FillToolsTest, TheShapesAndTheRandomToolsUndoToTheStageByteForByte)
{
    struct Case {
        const char* what;
        Qt::Key tool;
        TLayerId layer;
        bool random;
        const char* step;
        std::vector<QPoint> drag; // one point: a click
        Qt::KeyboardModifiers modifiers = {};
    };
    const Case cases[] = {
        {"a line", Qt::Key_L, TLayerId::Fore, false, "直線", {At(2, 2), At(12, 7)}},
        {"a line erasing the hit layer", Qt::Key_L, TLayerId::Hit, false, "直線", {At(20, 1), At(3, 25)},
            Qt::ControlModifier},
        {"an ellipse", Qt::Key_E, TLayerId::Back, false, "楕円", {At(1, 1), At(9, 6)}},
        {"an ellipse's outline erasing the foreground", Qt::Key_E, TLayerId::Fore, false, "楕円",
            {At(4, 3), At(17, 20)}, Qt::ControlModifier | Qt::AltModifier},
        {"a random pen drag", Qt::Key_B, TLayerId::Back, true, "ペン", {At(3, 3), At(4, 3), At(5, 3), At(5, 4)}},
        {"a random line", Qt::Key_L, TLayerId::Back, true, "直線", {At(0, 27), At(31, 0)}},
        {"a random ellipse", Qt::Key_E, TLayerId::Fore, true, "楕円", {At(2, 2), At(20, 15)}},
        {"a random rectangle", Qt::Key_R, TLayerId::Back, true, "矩形塗りつぶし", {At(6, 5), At(14, 11)}},
        // The bucket's region: the first eight columns of the background, all chip 3.
        {"a random bucket", Qt::Key_F, TLayerId::Back, true, "塗りつぶし", {At(2, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillDistinct();
        for (int32_t column = 0; column < 8; ++column)
            for (int32_t row = 0; row < 28; ++row)
                MapBack[column][row] = 3;
        Key(c.tool);
        Edit(c.layer);
        CurMapChip = 7;
        CurHitChip = 5;
        if (c.random) {
            PenStamp.width = 2;
            PenStamp.height = 2;
            PenStamp.values = {5, 5, 9, 12};
        }
        StampRandom = c.random;
        form->MapDraw();
        StageHistory().Clear();
        const TStageLayers before = TStageLayers::OfStage();
        Drag(c.drag, Qt::LeftButton, c.modifiers);
        if (c.random) { // it drew at random: every cell it changed holds a chip of the block
            const TChipLayer& edited = c.layer == TLayerId::Back ? MapBack : MapFore;
            const TChipLayer& kept = c.layer == TLayerId::Back ? before.back : before.fore;
            int stray = 0;
            for (int32_t column = 0; column < 32; ++column)
                for (int32_t row = 0; row < 28; ++row) {
                    const uint16_t chip = edited[column][row];
                    stray += chip != kept[column][row] && chip != 5 && chip != 9 && chip != 12;
                }
            EXPECT_EQ(stray, 0);
        }
        ExpectOneStepThatUndoes(before, QString::fromUtf8(c.step));
    }
    StampRandom = false;
}
