#include "EditorFixture.h"
#include "Mouse.h"
#include "render/StageView.h"

#include <QCursor>
#include <algorithm>
#include <QFontMetrics>
#include <QWheelEvent>

namespace {

// Notches of the wheel over the view at a point: positive away from the user.
void Wheel(QWidget* view, QPoint at, int notches, Qt::KeyboardModifiers modifiers = {})
{
    QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

} // namespace

class ZoomTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        form->BtnChangeSize->setFocus();
    }
    void Resize(int screensAcross, int screensDown)
    {
        form->EditStageWidth->SetText(QString::number(screensAcross));
        form->EditStageHeight->SetText(QString::number(screensDown));
        form->BtnChangeSizeClick();
    }
    QImage Shown() const { return form->ImgBack->Picture(); }
    // The middle of the mini map's character for screen (column, row).
    QPoint MiniMapScreen(int column, int row) const
    {
        const QFontMetrics metrics(form->LblMiniMap->font());
        return {column * metrics.horizontalAdvance(QStringLiteral("□")) +
                metrics.horizontalAdvance(QStringLiteral("□")) / 2,
            row * metrics.lineSpacing() + metrics.height() / 2};
    }
};

TEST_F(ZoomTest, EveryToolEditsTheCellUnderThePointerAtEveryZoom)
{
    Resize(4, 4);
    CurMapChip = 7;
    struct Case {
        TZoomLevel level;
        QPoint at;
        int32_t column, row;
    };
    // Each zoom from the view's top-left at stage pixel (0, 0).
    const Case cases[] = {
        {TZoomLevel::In4, {63, 64}, 0, 1},
        {TZoomLevel::In4, {511, 447}, 7, 6},
        {TZoomLevel::In2, {32, 31}, 1, 0},
        {TZoomLevel::One, {300, 20}, 18, 1},
        {TZoomLevel::Out2, {8, 8}, 1, 1},
        {TZoomLevel::Out2, {511, 447}, 63, 55},
        {TZoomLevel::Out4, {255, 223}, 63, 55},
        {TZoomLevel::Out8, {100, 50}, 50, 25},
        {TZoomLevel::Out16, {63, 55}, 63, 55},
        {TZoomLevel::Whole, {17, 300}, 2, 37},
    };
    for (const Case& c : cases) {
        ClearSelection();
        ViewZoomLevel = c.level;
        PutViewAtScreen(0, 0);
        form->MapDraw();
        const auto where = [&] {
            return std::to_string(int(c.level)) + " at " + std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        };

        // The pen, and the labels under the view.
        MapBack.Fill(ChipNone);
        Mouse::Move(form->ImgBack, c.at);
        EXPECT_EQ(form->LblMousePosP->Caption(), QStringLiteral("(%1個目, %2個目) ").arg(c.column).arg(c.row))
            << where();
        Mouse::Click(form->ImgBack, Qt::LeftButton, c.at);
        EXPECT_EQ(MapBack[c.column][c.row], 7) << where();
        EXPECT_EQ(std::count(MapBack[0], MapBack[0] + size_t(MapBack.Columns()) * size_t(MapBack.Rows()), 7), 1)
            << where();

        // The fill, the rectangle and the selection take the same cell.
        MapBack.Fill(ChipNone);
        MapBack[c.column][c.row] = 3;
        form->ChooseTool(2);
        Mouse::Click(form->ImgBack, Qt::LeftButton, c.at);
        EXPECT_EQ(MapBack[c.column][c.row], 7) << where();
        MapBack.Fill(ChipNone);
        form->ChooseTool(3);
        Mouse::Drag(form->ImgBack, {c.at, c.at});
        EXPECT_EQ(MapBack[c.column][c.row], 7) << where();
        form->ChooseTool(1);
        Mouse::Drag(form->ImgBack, {c.at, c.at});
        EXPECT_EQ(SelRect, (TRect{c.column, c.row, c.column + 1, c.row + 1})) << where();
        form->ChooseTool(0);
    }
}

TEST_F(ZoomTest, BackAtZoomOneTheViewIsThePixelsItWasBefore)
{
    Resize(6, 5);
    // A sheet whose chips all differ, so that a pixel out of place shows.
    auto sheet = std::make_unique<TBitmap>(256, 448);
    for (int y = 0; y < 448; ++y)
        for (int x = 0; x < 256; ++x)
            sheet->ScanLine(y)[x] = uint8_t(x * 3 + y * 7);
    MapChipBmp = std::move(sheet);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r)
            MapBack[c][r] = uint16_t((c * 3 + r) % 28);
    for (TCheckBox* box : {form->CheckFore, form->CheckGrid})
        box->SetChecked(true);
    form->BtnRight->click();
    form->BtnDown->click();
    const QImage before = Shown();
    const QString miniMap = form->LblMiniMap->Caption();
    TBitmap reference;
    RenderStageView(reference, {.show = {true, true, false}, .showGrid = true});
    ASSERT_EQ(before, reference.ToImage());

    // The wheel at a point, in and out and back.
    for (const QPoint at : {QPoint(256, 224), QPoint(0, 0), QPoint(511, 447), QPoint(77, 301)}) {
        Wheel(form->ImgBack, at, 1, Qt::ControlModifier);
        EXPECT_EQ(ViewZoomLevel, TZoomLevel::In2);
        EXPECT_NE(Shown(), before);
        Wheel(form->ImgBack, at, -1, Qt::ControlModifier);
        Wheel(form->ImgBack, at, -1, Qt::ControlModifier);
        EXPECT_EQ(ViewZoomLevel, TZoomLevel::Out2);
        Wheel(form->ImgBack, at, 1, Qt::ControlModifier);
        EXPECT_EQ(Shown(), before) << at.x() << "," << at.y();
        EXPECT_EQ(form->LblMiniMap->Caption(), miniMap);
    }
    // The menu's items, and 等倍 from anywhere comes back onto whole screens.
    form->MenuZoomIn->trigger();
    form->MenuZoomWhole->trigger();
    form->MenuZoomOut->trigger();
    form->MenuZoomIn->trigger();
    form->MenuZoomOne->trigger();
    EXPECT_TRUE(ViewOnScreens());
    TBitmap onScreens;
    RenderStageView(onScreens, {.show = {true, true, false}, .showGrid = true});
    EXPECT_EQ(Shown(), onScreens.ToImage());
    EXPECT_EQ(form->MenuZoomShown->text(), QStringLiteral("表示倍率: 1"));
}

TEST_F(ZoomTest, TheMenuShowsTheZoomAndTheKeysStepIt)
{
    Resize(64, 64);
    const std::pair<Qt::Key, QString> steps[] = {
        {Qt::Key_Equal, QStringLiteral("表示倍率: 2")},
        {Qt::Key_Plus, QStringLiteral("表示倍率: 4")},
        {Qt::Key_Plus, QStringLiteral("表示倍率: 4")}, // the nearest stays
        {Qt::Key_0, QStringLiteral("表示倍率: 1")},
        {Qt::Key_Minus, QStringLiteral("表示倍率: 1/2")},
        {Qt::Key_9, QStringLiteral("表示倍率: 全体 (1/32)")},
        {Qt::Key_Minus, QStringLiteral("表示倍率: 全体 (1/32)")}, // the farthest stays
        {Qt::Key_Equal, QStringLiteral("表示倍率: 1/16")},
    };
    for (const auto& [key, shown] : steps) {
        Key(key, Qt::ControlModifier);
        EXPECT_EQ(form->MenuZoomShown->text(), shown);
    }
    EXPECT_FALSE(form->MenuZoomShown->isEnabled());
    // The whole stage from its top-left corner.
    Key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(CurrentViewPlace(), (TViewPlace{0, 0, {1, 32}}));
}

TEST_F(ZoomTest, WheelAndPanKeepToTheEdgesAsTheButtonsDo)
{
    Resize(3, 2);
    const QPoint middle(256, 224);
    Wheel(form->ImgBack, middle, 1); // up: one eighth of the view
    EXPECT_EQ(CurrentViewPlace(), (TViewPlace{0, -56, {}}));
    EXPECT_EQ(ViewPosY, -1);
    EXPECT_EQ(ViewOffsetY, 168);
    Wheel(form->ImgBack, middle, 20);
    EXPECT_EQ(CurrentViewPlace().top, -224); // as far as the up button goes
    Wheel(form->ImgBack, middle, -20);
    EXPECT_EQ(CurrentViewPlace().top, 224); // the last screen at the top
    Wheel(form->ImgBack, middle, -1, Qt::ShiftModifier); // right
    EXPECT_EQ(CurrentViewPlace().left, 64);
    Wheel(form->ImgBack, middle, -20, Qt::ShiftModifier);
    EXPECT_EQ(CurrentViewPlace().left, 512);
    EXPECT_EQ(ViewPosX, 2);

    // Between screens the buttons still step one screen and keep their limits.
    Wheel(form->ImgBack, middle, 1, Qt::ShiftModifier);
    EXPECT_EQ(CurrentViewPlace().left, 448);
    form->BtnRight->click(); // the last screen is the limit
    EXPECT_EQ(CurrentViewPlace().left, 512);
    form->BtnLeft->click();
    form->BtnLeft->click();
    form->BtnLeft->click();
    EXPECT_EQ(CurrentViewPlace().left, -256);
    form->BtnLeft->click();
    EXPECT_EQ(CurrentViewPlace().left, -256);
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("□□□\r\n■□□\r\n")); // the screen of the top-left cell

    // Space and a left drag: the stage point under the press follows the pointer, to the edges.
    PutViewAtScreen(0, 0);
    QCursor::setPos(form->ImgBack->mapToGlobal(middle));
    ASSERT_TRUE(form->ImgBack->rect().contains(form->ImgBack->mapFromGlobal(QCursor::pos())));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(form->ImgBack->cursor().shape(), Qt::OpenHandCursor);
    MapBack.Fill(ChipNone);
    Mouse::Drag(form->ImgBack, {middle, middle + QPoint(-40, -30)});
    EXPECT_EQ(CurrentViewPlace(), (TViewPlace{40, 30, {}}));
    EXPECT_EQ(MapBack[16][14], ChipNone); // the pan painted nothing
    Mouse::Drag(form->ImgBack, {middle, middle + QPoint(5000, 5000)});
    EXPECT_EQ(CurrentViewPlace(), (TViewPlace{-256, -224, {}}));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_NE(form->ImgBack->cursor().shape(), Qt::OpenHandCursor);
    // Space let go while another window was active: the pan ends with the window's activation.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
    QEvent deactivated(QEvent::ActivationChange);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::sendEvent(form.get(), &deactivated);
    EXPECT_NE(form->ImgBack->cursor().shape(), Qt::OpenHandCursor);
    QApplication::setActiveWindow(form.get());
    Mouse::Click(form->ImgBack, Qt::LeftButton, middle); // the pen again
    EXPECT_NE(MapBack[0][0], ChipNone);
}

TEST_F(ZoomTest, AClickOnTheMiniMapPutsThatScreenAtTheViewsTopLeft)
{
    const std::pair<int, int> small[] = {{2, 2}, {3, 2}, {2, 3}, {5, 4}};
    for (const auto& [across, down] : small) {
        Resize(across, down);
        for (int row = 0; row < down; ++row)
            for (int column = 0; column < across; ++column) {
                // As if the buttons had been clicked until there from the top-left.
                PutViewAtScreen(0, 0);
                for (int i = 0; i < column; ++i)
                    form->BtnRight->click();
                for (int i = 0; i < row; ++i)
                    form->BtnDown->click();
                const QImage byButtons = Shown();
                const QString miniMap = form->LblMiniMap->Caption();
                PutViewAtScreen(-1, -1);
                form->MapDraw();
                Mouse::Click(form->LblMiniMap, Qt::LeftButton, MiniMapScreen(column, row));
                EXPECT_EQ(ViewPosX, column) << across << "x" << down;
                EXPECT_EQ(ViewPosY, row) << across << "x" << down;
                EXPECT_EQ(Shown(), byButtons);
                EXPECT_EQ(form->LblMiniMap->Caption(), miniMap);
            }
    }
    // The largest stage: a few of the screens the label shows, and a drag that keeps moving.
    Resize(64, 64);
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{20, 5}, std::pair{33, 9}}) {
        Mouse::Click(form->LblMiniMap, Qt::LeftButton, MiniMapScreen(column, row));
        EXPECT_EQ(CurrentViewPlace(), (TViewPlace{column * 256, row * 224, {}}));
    }
    Mouse::Drag(form->LblMiniMap, {MiniMapScreen(1, 1), MiniMapScreen(2, 1), MiniMapScreen(4, 3)});
    EXPECT_EQ(CurrentViewPlace(), (TViewPlace{4 * 256, 3 * 224, {}}));
    // Past the text's end nothing moves; zoomed out the view goes as near as the edges let it.
    Mouse::Click(form->LblMiniMap, Qt::LeftButton, MiniMapScreen(200, 0));
    EXPECT_EQ(ViewPosX, 4);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Resize(3, 2);
    Mouse::Click(form->LblMiniMap, Qt::LeftButton, MiniMapScreen(2, 1));
    EXPECT_EQ(CurrentViewPlace(), ClampViewPlace({512, 224, {1, 4}}, StageWidth, StageHeight));
}
