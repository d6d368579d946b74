#include "EditorFixture.h"

#include <QApplication>

namespace {

constexpr QRgb Frame = qRgb(255, 102, 102);

} // namespace

// A shown, active window: keys go where the focus is, and redraws of the view are real repaints.
class NavigationTest : public ShownEditorTest {
protected:
    bool FramedAt(int chip) { return form->ImgMapChip->Canvas().pixel(chip % 16 * 16, chip / 16 * 16) == Frame; }
};

TEST_F(NavigationTest, ViewButtonsStepOneScreenWithinTheirBounds)
{
    struct Step {
        TButton* button;
        int32_t x, y;
        int redraws;
    };
    const Step steps[] = {
        {form->BtnLeft, -1, 0, 1},
        {form->BtnLeft, -1, 0, 0}, // stops at -1, no redraw
        {form->BtnRight, 0, 0, 1},
        {form->BtnRight, 1, 0, 1},
        {form->BtnRight, 1, 0, 0},
        {form->BtnUp, 1, -1, 1},
        {form->BtnUp, 1, -1, 0},
        {form->BtnDown, 1, 0, 1},
        {form->BtnDown, 1, 1, 1},
        {form->BtnDown, 1, 1, 0},
    };
    for (const Step& s : steps) {
        const QString miniMap = form->LblMiniMap->Caption();
        redraws->count = 0;
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(ViewPosX, s.x) << s.button->text().toStdString();
        EXPECT_EQ(ViewPosY, s.y) << s.button->text().toStdString();
        EXPECT_EQ(redraws->count, s.redraws);
        EXPECT_EQ(form->LblMiniMap->Caption() != miniMap, s.redraws > 0); // the mini map follows
    }
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("□□\r\n□■\r\n"));

    // One screen wide: -1 and 0 only. A view left beyond a shrunk stage only steps back.
    ResizeStage(256, 224);
    ViewPosX = ViewPosY = 0;
    form->BtnRight->click();
    EXPECT_EQ(ViewPosX, 0);
    form->BtnLeft->click();
    form->BtnLeft->click();
    EXPECT_EQ(ViewPosX, -1);
    ViewPosX = 5;
    ViewPosY = 4;
    form->BtnRight->click();
    form->BtnDown->click();
    EXPECT_EQ(ViewPosX, 5);
    EXPECT_EQ(ViewPosY, 4);
    form->BtnLeft->click();
    form->BtnUp->click();
    EXPECT_EQ(ViewPosX, 4);
    EXPECT_EQ(ViewPosY, 3);
}

TEST_F(NavigationTest, EachVisibilityBoxRedrawsTheView)
{
    for (TCheckBox* box : {form->CheckBack, form->CheckFore, form->CheckHit, form->CheckGrid, form->CheckSpGrid}) {
        const bool was = box->Checked();
        redraws->count = 0;
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_NE(box->Checked(), was);
        EXPECT_EQ(redraws->count, 1) << box->text().toStdString();
    }
    // What the view shows comes from the boxes: all off but the grid shows the grid.
    for (TCheckBox* box : {form->CheckBack, form->CheckGrid, form->CheckSpGrid})
        box->SetChecked(false);
    MapBack[1][1] = 0;
    form->CheckGrid->SetChecked(true);
    const QImage& view = form->ImgBack->Picture();
    EXPECT_EQ(view.pixel(16, 5), qRgb(128, 128, 128));
    EXPECT_EQ(view.pixel(20, 20), MapChipBmp->Palette()[15]);
}

TEST_F(NavigationTest, ChoosingAnEditLayerShowsIt)
{
    struct Case {
        int item;
        TCheckBox* box;
        bool wasChecked;
        int redraws;
    };
    const Case cases[] = {
        {1, form->CheckFore, false, 2}, // the box's own redraw, then the group's
        {2, form->CheckHit, false, 2},
        {0, form->CheckBack, true, 1}, // already checked: only the group redraws
        {1, form->CheckFore, true, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.box->Checked(), c.wasChecked);
        redraws->count = 0;
        QRadioButton* item = form->RadioEdit->Items[c.item];
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2)); // on its circle
        EXPECT_EQ(form->RadioEdit->ItemIndex(), c.item);
        EXPECT_TRUE(c.box->Checked());
        EXPECT_EQ(redraws->count, c.redraws) << c.item;
    }
}

TEST_F(NavigationTest, FunctionKeysToggleTheBoxesWhateverTheModifiers)
{
    struct Case {
        Qt::Key key;
        TCheckBox* box;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {Qt::Key_F1, form->CheckBack, {}},
        {Qt::Key_F2, form->CheckFore, Qt::ControlModifier},
        {Qt::Key_F3, form->CheckHit, Qt::ShiftModifier | Qt::AltModifier},
        {Qt::Key_F4, form->CheckGrid, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_F5, form->CheckSpGrid, {}},
    };
    const QString miniMap = form->LblMiniMap->Caption();
    for (const Case& c : cases)
        for (int press = 0; press < 2; ++press) {
            const bool was = c.box->Checked();
            redraws->count = 0;
            Key(c.key, c.modifiers);
            EXPECT_NE(c.box->Checked(), was) << c.box->text().toStdString();
            EXPECT_EQ(redraws->count, 1);
        }
    EXPECT_EQ(form->LblMiniMap->Caption(), miniMap);
    EXPECT_EQ(ViewPosX, 0);

    // They never reach the chip rule: the palette is not redrawn.
    CurMapChip = 5;
    Key(Qt::Key_F4);
    EXPECT_FALSE(FramedAt(5));
}

TEST_F(NavigationTest, CtrlWithKeypadDigitsMovesTheView)
{
    CurMapChip = 17;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t x, y;
    };
    const Case cases[] = {
        {Qt::Key_6, Qt::KeypadModifier, 1, 0},
        {Qt::Key_2, Qt::KeypadModifier, 1, 1},
        {Qt::Key_4, Qt::KeypadModifier, 0, 1},
        {Qt::Key_8, Qt::KeypadModifier, 0, 0},
        {Qt::Key_8, Qt::KeypadModifier, 0, -1},
        {Qt::Key_8, Qt::KeypadModifier, 0, -1},
        {Qt::Key_6, Qt::NoModifier, 0, -1}, // the top-row 6 is no keypad key
        {Qt::Key_Right, Qt::KeypadModifier, 0, -1}, // the keypad's 6 with Num Lock off
        {Qt::Key_5, Qt::KeypadModifier, 0, -1},
    };
    for (const Case& c : cases) {
        Key(c.key, c.modifiers | Qt::ControlModifier);
        EXPECT_EQ(ViewPosX, c.x) << c.key;
        EXPECT_EQ(ViewPosY, c.y) << c.key;
    }
    EXPECT_EQ(CurMapChip, 17);
    EXPECT_FALSE(FramedAt(17)); // Ctrl keys never redraw the palette
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("■■\r\n□□\r\n"));
}

TEST_F(NavigationTest, KeypadDigitsMoveTheChipWithinTheSheetAndAlwaysRedrawThePalette)
{
    struct Case {
        int sheetHeight;
        int32_t start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t end;
    };
    const Case cases[] = {
        {448, 15, Qt::Key_6, Qt::KeypadModifier, 15}, // column 15: no further right
        {448, 15, Qt::Key_8, Qt::KeypadModifier, 15}, // row 0: no further up
        {448, 15, Qt::Key_2, Qt::KeypadModifier, 31},
        {448, 15, Qt::Key_4, Qt::KeypadModifier | Qt::ShiftModifier, 14},
        {448, 16, Qt::Key_4, Qt::KeypadModifier, 16},
        {448, 40, Qt::Key_8, Qt::KeypadModifier, 24},
        {448, 40, Qt::Key_6, Qt::KeypadModifier | Qt::AltModifier, 41},
        {16, 3, Qt::Key_2, Qt::KeypadModifier, 3}, // one row of chips: never down
        {2040, 125 * 16, Qt::Key_2, Qt::KeypadModifier, 126 * 16},
        {2040, 126 * 16, Qt::Key_2, Qt::KeypadModifier, 126 * 16}, // not into the part row 127
        {448, 40, Qt::Key_6, Qt::NoModifier, 40}, // top-row digits, arrows and letters: no move
        {448, 40, Qt::Key_Right, Qt::KeypadModifier, 40},
        {448, 40, Qt::Key_Down, Qt::NoModifier, 40},
        {448, 40, Qt::Key_A, Qt::NoModifier, 40},
        {448, 40, Qt::Key_5, Qt::KeypadModifier, 40},
    };
    for (const Case& c : cases) {
        MapChipBmp = std::make_unique<TBitmap>(256, c.sheetHeight);
        CurMapChip = c.start;
        form->ImgMapChip->Canvas().fill(Qt::white);
        redraws->count = 0;
        Key(c.key, c.modifiers);
        EXPECT_EQ(CurMapChip, c.end) << c.key << " from " << c.start;
        EXPECT_TRUE(FramedAt(c.end));
        EXPECT_EQ(redraws->count, 0);
        EXPECT_EQ(ViewPosX, 0);
    }
    EXPECT_EQ(form->LblChipNum->Caption(), QStringLiteral("チップ：$0"));
}

TEST_F(NavigationTest, AKeypadDigitTypedInASizeBoxAlsoMovesTheChip)
{
    form->EditStageWidth->setFocus();
    form->EditStageWidth->selectAll();
    ASSERT_EQ(QApplication::focusWidget(), form->EditStageWidth);
    CurMapChip = 0;
    QTest::keyClick(form->EditStageWidth, Qt::Key_6, Qt::KeypadModifier);
    QTest::keyClick(form->EditStageWidth, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("62"));
    EXPECT_EQ(CurMapChip, 17);
    // F2 in the box toggles the foreground and the box still gets the key.
    QTest::keyClick(form->EditStageWidth, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(form->CheckFore->Checked());
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("62"));
}
