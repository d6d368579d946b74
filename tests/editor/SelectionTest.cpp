#include "EditorFixture.h"
#include "Mouse.h"

class SelectionTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
        ASSERT_TRUE(form->ToolButton2->Down());
    }

    // The middle of a cell in pixels of the view.
    static QPoint At(int column, int row) { return {column * 16 + 8 - ViewPosX * 256, row * 16 + 8 - ViewPosY * 224}; }
    void Press(Qt::MouseButton button, QPoint at) { Mouse::Press(form->ImgBack, button, at); }
    void Release(Qt::MouseButton button, QPoint at) { Mouse::Release(form->ImgBack, button, at); }
    void Click(Qt::MouseButton button, QPoint at) { Mouse::Click(form->ImgBack, button, at); }
    void Select(QPoint from, QPoint to)
    {
        Press(Qt::LeftButton, from);
        Release(Qt::LeftButton, to);
    }
    // Chooses an item of the open menu: the menu closes, then the command runs.
    void Choose(QAction* item)
    {
        ASSERT_TRUE(form->PopupSelect->isVisible());
        form->PopupSelect->hide();
        item->trigger();
    }
    void MenuOnCell(int column, int row) { Click(Qt::RightButton, At(column, row)); }
    // Enabled states of the copy, cut, paste and cancel items (item 3 is the separator).
    std::vector<bool> ItemStates() const
    {
        std::vector<bool> states;
        for (int i : {0, 1, 2, 4})
            states.push_back(form->PopupSelect->Item(i)->isEnabled());
        return states;
    }
};

TEST_F(SelectionTest, DragSelectsBothCellsAndAllBetweenInEveryDirection)
{
    struct Case {
        int viewX;
        QPoint from, to;
        TRect rect;
    };
    const Case cases[] = {
        {0, At(5, 3), At(7, 4), {5, 3, 8, 5}}, // down and right
        {0, At(5, 3), At(2, 1), {2, 1, 6, 4}}, // up and left
        {0, At(5, 3), At(7, 1), {5, 1, 8, 4}}, // up and right
        {0, At(5, 3), At(2, 6), {2, 3, 6, 7}}, // down and left
        {0, At(5, 3), At(4, 3), {4, 3, 6, 4}}, {0, At(5, 3), At(5, 3), {5, 3, 6, 4}}, // one cell
        {1, {0, 0}, {47, 15}, {16, 0, 19, 1}}, // view at the second screen
    };
    for (const Case& c : cases) {
        ViewPosX = c.viewX;
        Select(c.from, c.to);
        EXPECT_EQ(SelRect, c.rect) << c.rect.Left << ", " << c.rect.Top;
        EXPECT_EQ(SelStart, (TPoint{c.rect.Left, c.rect.Top}));
        EXPECT_EQ(SelEnd, (TPoint{c.rect.Right, c.rect.Bottom}));
    }
}

TEST_F(SelectionTest, PressAnchorsWithoutRedrawAndReleaseRedraws)
{
    Press(Qt::LeftButton, At(5, 3));
    EXPECT_EQ(SelStart, (TPoint{5, 3}));
    EXPECT_EQ(SelEnd, (TPoint{5, 3}));
    EXPECT_EQ(SelRect, (TRect{-1, -1, -1, -1}));
    EXPECT_FALSE(form->ImgBack->HasPicture());
    Release(Qt::LeftButton, At(5, 3));
    EXPECT_TRUE(form->ImgBack->HasPicture());

    // A release off the stage keeps the anchor and leaves no selection.
    ViewPosX = 1;
    Select(At(20, 3), At(40, 3));
    EXPECT_EQ(SelStart, (TPoint{20, 3}));
    EXPECT_FALSE(SelectionValid(SelRect));
    // With the pen chosen, a release makes no selection.
    ViewPosX = 0;
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    Release(Qt::LeftButton, At(1, 1));
    EXPECT_FALSE(SelectionValid(SelRect));
}

TEST_F(SelectionTest, MiddlePressClearsAndRedrawsButTheToolBoxOnlyClears)
{
    QList<QRgb> palette = TBitmap::DefaultPalette();
    palette[15] = qRgb(40, 60, 90); // the backdrop is not the frame's white
    MapChipBmp->SetPalette(palette);
    Select(At(2, 2), At(4, 4));
    const QImage framed = form->ImgBack->Picture();
    EXPECT_EQ(framed.pixel(32, 32), qRgb(255, 255, 255));

    QTest::mouseClick(form->GroupTool, Qt::LeftButton, {}, QPoint(110, 30)); // beside the tool bar
    EXPECT_EQ(SelRect, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(SelStart, (TPoint{-1, -1}));
    EXPECT_EQ(form->ImgBack->Picture(), framed); // the frame stays until the next redraw

    Select(At(2, 2), At(4, 4));
    Click(Qt::MiddleButton, At(20, 20));
    EXPECT_EQ(SelRect, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(form->ImgBack->Picture().pixel(32, 32), qRgb(40, 60, 90));
}

TEST_F(SelectionTest, TheMenuOffersCopyAndCutForASelectionAndPasteOtherwise)
{
    // The initial selection (0, 0, 0, 0) counts as valid.
    PastePosX = PastePosY = 7;
    MenuOnCell(10, 10);
    ASSERT_TRUE(form->PopupSelect->isVisible());
    EXPECT_EQ(form->PopupSelect->pos(), form->mapToGlobal(QPoint(4, 4) + At(10, 10)));
    EXPECT_EQ(ItemStates(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(PastePosX, 7);
    Choose(form->Copy1); // a clipboard of no cells
    EXPECT_EQ(ClipWidth, 0);
    EXPECT_EQ(ClipHeight, 0);

    Click(Qt::MiddleButton, At(1, 1));
    MenuOnCell(10, 11);
    EXPECT_EQ(ItemStates(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(PastePosX, 10);
    EXPECT_EQ(PastePosY, 11);
    const TChipLayer back = MapBack;
    Choose(form->Paste1); // the empty clipboard pastes nothing
    EXPECT_EQ(MapBack, back);

    // No menu with the pen, nor off the stage.
    ViewPosX = 1;
    MenuOnCell(40, 1);
    EXPECT_FALSE(form->PopupSelect->isVisible());
    ViewPosX = 0;
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    MenuOnCell(3, 3);
    EXPECT_FALSE(form->PopupSelect->isVisible());
}

TEST_F(SelectionTest, CopyOnTheForegroundPastesThereWhateverLayerIsEditedLater)
{
    for (int c = 2; c < 5; ++c)
        for (int r = 3; r < 5; ++r)
            MapFore[c][r] = uint16_t(c * 10 + r);
    form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
    Select(At(2, 3), At(4, 4));
    MenuOnCell(3, 3);
    Choose(form->Copy1);
    EXPECT_EQ(ClipWidth, 3);
    EXPECT_EQ(ClipHeight, 2);
    EXPECT_EQ(ClipLayer, TLayerId::Fore);
    EXPECT_EQ(SelRect, (TRect{2, 3, 5, 5})); // the copy keeps the selection

    form->RadioEdit->SetItemIndex(int(TLayerId::Back));
    Click(Qt::MiddleButton, At(0, 0));
    MenuOnCell(10, 10);
    Choose(form->Paste1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(MapFore[10 + i][10 + j], uint16_t((2 + i) * 10 + 3 + j));
    EXPECT_EQ(MapFore[13][10], ChipNone);
    EXPECT_EQ(MapBack, TChipLayer(32, 28, ChipNone));
}

TEST_F(SelectionTest, CutAndPasteBackOnTheHitLayerKeepsByteValues)
{
    MapHit[6][6] = 3;
    MapHit[7][6] = 200; // beyond the hit chips, as a version-3 file can hold
    MapHit[6][7] = 0;
    const THitLayer before = MapHit;
    form->RadioEdit->SetItemIndex(int(TLayerId::Hit));
    Select(At(7, 7), At(6, 6));
    MenuOnCell(6, 6);
    Choose(form->Cut1);
    EXPECT_EQ(MapHit[6][6], HitNone);
    EXPECT_EQ(MapHit[7][6], HitNone);
    EXPECT_EQ(MapHit[6][7], HitNone);
    EXPECT_EQ(ClipData[1][0], 200);
    EXPECT_EQ(ClipData[0][1], 0);
    EXPECT_EQ(SelRect, (TRect{6, 6, 8, 8}));

    Click(Qt::MiddleButton, At(0, 0));
    MenuOnCell(6, 6);
    Choose(form->Paste1);
    EXPECT_EQ(MapHit, before);
}

TEST_F(SelectionTest, PastingPastTheRightAndBottomEdgesLeavesTheRestOut)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            MapBack[c][r] = uint16_t(100 + c * 10 + r);
    Select(At(0, 0), At(2, 2));
    MenuOnCell(0, 0);
    Choose(form->Copy1);
    Click(Qt::MiddleButton, At(0, 0));

    TChipLayer expected = MapBack;
    expected[31][27] = 100;
    MenuOnCell(31, 27);
    Choose(form->Paste1);
    EXPECT_EQ(MapBack, expected);

    expected[30][26] = 100;
    expected[31][26] = 110;
    expected[30][27] = 101;
    expected[31][27] = 111; // rows past the bottom of column 30 must not spill into column 31
    MenuOnCell(30, 26);
    Choose(form->Paste1);
    EXPECT_EQ(MapBack, expected);
}

TEST_F(SelectionTest, ASelectionLeftOutsideByAResizeIsCutDownToTheStage)
{
    ViewPosX = 1;
    form->BtnAddLeft->click(); // 768 x 448
    for (int c = 27; c < 36; ++c)
        for (int r = 20; r < 28; ++r)
            MapBack[c][r] = uint16_t(c * 100 + r);
    Select(At(28, 20), At(35, 27));
    form->EditStageWidth->SetText(QStringLiteral("2"));
    form->BtnChangeSize->click(); // columns 32 .. 35 are gone
    ASSERT_EQ(SelRect, (TRect{28, 20, 36, 28}));

    MenuOnCell(1, 1);
    Choose(form->Cut1);
    EXPECT_EQ(ClipWidth, 4);
    EXPECT_EQ(ClipHeight, 8);
    EXPECT_EQ(ClipData[3][7], 3127);
    EXPECT_EQ(MapBack[28][20], ChipNone);
    EXPECT_EQ(MapBack[31][27], ChipNone);
    EXPECT_EQ(MapBack[27][27], 2727); // left of the selection

    // Wholly outside after removing a column of screens: the copy is empty, the paste does nothing.
    form->BtnDelLeft->click();
    const TChipLayer narrow = MapBack;
    MenuOnCell(1, 1);
    Choose(form->Copy1);
    EXPECT_EQ(ClipWidth, 0);
    Click(Qt::MiddleButton, At(0, 0));
    MenuOnCell(0, 0);
    Choose(form->Paste1);
    EXPECT_EQ(MapBack, narrow);
}
