// The clipboard from the keys and the 編集 menu through the window's real handlers: the same
// blocks as the popup menu's, the paste's preview, moving a selection by dragging it, and blocks
// travelling through the system clipboard.
#include "EditorFixture.h"
#include "Mouse.h"
#include "editor/session/SystemClipboard.h"
#include "files/ClipFormat.h"
#include "stage/Clipboard.h"
#include "stage/History.h"
#include "support/LayerIdText.h"

#include <QClipboard>
#include <QMimeData>

namespace {

// Every cell of every layer a value of its own, so that a misplaced cell shows.
void NumberedStage()
{
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t(c * 100 + r);
            MapFore[c][r] = uint16_t(5000 + c * 100 + r);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
}

struct TLayersNow {
    TChipLayer back = MapBack, fore = MapFore;
    THitLayer hit = MapHit;
    bool operator==(const TLayersNow&) const = default;
};

} // namespace

class ClipboardKeysTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        QGuiApplication::clipboard()->clear();
        // Every chip's pixels one index of its own, so that a preview shows.
        MapChipBmp = std::make_unique<TBitmap>(256, 448);
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 256; ++x)
                MapChipBmp->ScanLine(y)[x] = uint8_t(100 + ((y / 16) * 16 + x / 16) % 100);
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        NumberedStage();
        form->MapDraw();
    }

    // The middle of a cell in pixels of the view.
    static QPoint At(int column, int row) { return {column * 16 + 8 - ViewPosX * 256, row * 16 + 8 - ViewPosY * 224}; }
    void ChooseSelection() { QTest::mouseClick(form->ToolButton2, Qt::LeftButton); }
    // A new selection: the old one cleared first, since a drag from inside it would move it.
    void Select(QPoint from, QPoint to)
    {
        Mouse::Click(form->ImgBack, Qt::MiddleButton, At(0, 0));
        Mouse::Drag(form->ImgBack, {from, to});
    }
    void Point(QPoint at) { Mouse::Move(form->ImgBack, at); }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) { Mouse::Click(form->ImgBack, button, at); }
    // The popup's own way: the menu over a cell, then one of its items.
    void Popup(QPoint at, QAction* item)
    {
        Mouse::Click(form->ImgBack, Qt::RightButton, at);
        ASSERT_TRUE(form->PopupSelect->isVisible());
        form->PopupSelect->hide();
        item->trigger();
    }
    QString UndoText() const { return form->MenuUndo->text(); }
};

TEST_F(ClipboardKeysTest, KeysCopyAndPasteWhatThePopupDoesOnEveryLayerAndAtEveryEdge)
{
    const QPoint places[] = {At(10, 10), At(30, 5), At(5, 26), At(31, 27)}; // inside, right, bottom, corner
    for (TLayerId layer : {TLayerId::Back, TLayerId::Fore, TLayerId::Hit})
        for (const QPoint place : places) {
            // The popup: copy a 3 x 2 block, clear the selection, paste over a cell.
            NumberedStage();
            ChooseSelection();
            form->RadioEdit->SetItemIndex(int(layer));
            Select(At(2, 3), At(4, 4));
            Popup(At(3, 3), form->Copy1);
            Mouse::Click(form->ImgBack, Qt::MiddleButton, At(0, 0));
            form->RadioEdit->SetItemIndex(int(TLayerId::Back)); // the paste goes where the copy came from
            Popup(place, form->Paste1);
            const TLayersNow byPopup;

            // The keys: Ctrl+C on the same selection, Ctrl+V, then a click over the same cell.
            NumberedStage();
            form->RadioEdit->SetItemIndex(int(layer));
            Select(At(2, 3), At(4, 4));
            Key(Qt::Key_C, Qt::ControlModifier);
            form->RadioEdit->SetItemIndex(int(TLayerId::Back));
            QTest::mouseClick(form->ToolButton1, Qt::LeftButton); // paste works with any tool
            Point(place);
            Key(Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(form->PastePreviewShown());
            Click(place);
            EXPECT_FALSE(form->PastePreviewShown());
            EXPECT_TRUE(TLayersNow() == byPopup) << layer << " at " << place.x() << ", " << place.y();
            EXPECT_EQ(UndoText(), QStringLiteral("元に戻す: 貼り付け"));
        }

    // Beyond the stage's left edge (the view one screen before it) the keys put down the part
    // that lies on it; wholly beyond, nothing.
    NumberedStage();
    ChooseSelection();
    Select(At(2, 3), At(4, 4));
    Key(Qt::Key_C, Qt::ControlModifier);
    ViewPosX = -1;
    const QPoint left(256 - 24, 3 * 16 + 8); // stage pixel -24: cell (-1, 3)
    Point(left);
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(left);
    EXPECT_EQ(MapBack[0][3], 303);
    EXPECT_EQ(MapBack[0][4], 304);
    EXPECT_EQ(MapBack[1][3], 403);
    EXPECT_EQ(MapBack[2][3], 203);
    ViewPosX = 1;
    const TLayersNow before;
    Point(At(40, 3));
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(At(40, 3));
    EXPECT_TRUE(TLayersNow() == before);
}

TEST_F(ClipboardKeysTest, ABlockCopiedByThePopupPastesByKeyAndTheOtherWayRound)
{
    ChooseSelection();
    Select(At(2, 3), At(3, 3));
    Popup(At(2, 3), form->Cut1);
    EXPECT_EQ(MapBack[2][3], ChipNone);
    Point(At(10, 10));
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(At(10, 10));
    EXPECT_EQ(MapBack[10][10], 203);
    EXPECT_EQ(MapBack[11][10], 303);

    form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
    Select(At(5, 5), At(5, 6));
    Key(Qt::Key_C, Qt::ControlModifier);
    Mouse::Click(form->ImgBack, Qt::MiddleButton, At(0, 0));
    Popup(At(20, 20), form->Paste1);
    EXPECT_EQ(MapFore[20][20], 5505);
    EXPECT_EQ(MapFore[20][21], 5506);
}

TEST_F(ClipboardKeysTest, ThePreviewFollowsThePointerAndIsPlacedDroppedOrFlipped)
{
    ChooseSelection();
    Select(At(2, 3), At(4, 4)); // 3 x 2
    Key(Qt::Key_C, Qt::ControlModifier);
    const TLayersNow before;
    const QImage plain = form->ImgBack->Picture();

    // The preview shows at the pointer and follows it; Escape drops it and changes nothing.
    Point(At(10, 10));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(form->PastePreviewShown());
    EXPECT_EQ(form->PasteTool().Place(), (TCell{10, 10}));
    const QImage shown = form->ImgBack->Picture();
    EXPECT_NE(shown, plain);
    Point(At(12, 10));
    EXPECT_EQ(form->PasteTool().Place(), (TCell{12, 10}));
    EXPECT_NE(form->ImgBack->Picture(), shown);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->PastePreviewShown());
    EXPECT_EQ(form->ImgBack->Picture(), plain);
    EXPECT_TRUE(TLayersNow() == before);
    EXPECT_TRUE(SelectionValid(SelRect)); // Escape ended the paste, not the selection

    // The right button drops it too.
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(At(12, 10), Qt::RightButton);
    EXPECT_FALSE(form->PastePreviewShown());
    EXPECT_FALSE(form->PopupSelect->isVisible());
    EXPECT_TRUE(TLayersNow() == before);
    EXPECT_FALSE(StageHistory().CanUndo());

    // X and Y turn it over before it goes down: one step, which undo takes back whole.
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_X);
    Key(Qt::Key_Y);
    Click(At(20, 20));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(MapBack[20 + i][20 + j], (4 - i) * 100 + 4 - j);
    form->MenuUndo->trigger();
    EXPECT_TRUE(TLayersNow() == before);
}

TEST_F(ClipboardKeysTest, AllLayersCopyPastesTheThreeAndKeepingThePlacePutsItBack)
{
    ChooseSelection();
    const TLayersNow before;
    Select(At(2, 3), At(4, 4));
    Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    Key(Qt::Key_Delete); // empties the edit layer only
    EXPECT_EQ(MapBack[3][4], ChipNone);
    EXPECT_EQ(MapFore[3][4], 5304);
    EXPECT_EQ(UndoText(), QStringLiteral("元に戻す: 選択範囲を消去"));

    Point(At(20, 20));
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(At(20, 20));
    EXPECT_EQ(MapBack[21][21], 304);
    EXPECT_EQ(MapFore[21][21], 5304);
    EXPECT_EQ(MapHit[21][21], 7);
    EXPECT_EQ(MapHit[22][20], (4 + 3) % 15);

    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form->PastePreviewShown());
    EXPECT_EQ(UndoText(), QStringLiteral("元に戻す: 位置を保って貼り付け"));
    EXPECT_EQ(MapBack[3][4], 304);
    form->MenuUndo->trigger();
    form->MenuUndo->trigger();
    form->MenuUndo->trigger();
    EXPECT_TRUE(TLayersNow() == before);
}

TEST_F(ClipboardKeysTest, SelectAllCutDeselectAndTheirToolAndField)
{
    // With the pen, copy, cut, delete and deselect do nothing; すべて選択 chooses the selection tool.
    SelRect = {1, 1, 3, 3};
    const TLayersNow before;
    for (Qt::Key key : {Qt::Key_X, Qt::Key_C})
        Key(key, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(TLayersNow() == before);
    EXPECT_EQ(SelRect, (TRect{1, 1, 3, 3}));
    EXPECT_EQ(ClipWidth, -1);

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(form->ToolButton2->Down());
    EXPECT_EQ(SelRect, (TRect{0, 0, 32, 28}));
    form->RadioEdit->SetItemIndex(int(TLayerId::Hit));
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(MapHit, THitLayer(32, 28, HitNone));
    EXPECT_EQ(ClipWidth, 32);
    EXPECT_EQ(ClipLayer, TLayerId::Hit);
    EXPECT_EQ(UndoText(), QStringLiteral("元に戻す: 切り取り"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(SelectionValid(SelRect));

    // In a stage size field the keys are the field's own.
    Key(Qt::Key_A, Qt::ControlModifier);
    form->EditStageWidth->setFocus();
    ASSERT_TRUE(form->EditStageWidth->hasFocus());
    const TLayersNow cut;
    Key(Qt::Key_Delete);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(TLayersNow() == cut);
    EXPECT_FALSE(form->PastePreviewShown());
    EXPECT_EQ(ClipLayer, TLayerId::Hit);
}

TEST_F(ClipboardKeysTest, DraggingASelectionMovesItsCellsAsOneStep)
{
    ChooseSelection();
    const TLayersNow before;
    Select(At(2, 3), At(4, 4));
    // Inside the stage: the block follows the pointer; the release puts it down.
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(3, 3));
    Mouse::Move(form->ImgBack, At(6, 3), Qt::LeftButton);
    const QImage dragged = form->ImgBack->Picture();
    Mouse::Move(form->ImgBack, At(8, 5), Qt::LeftButton);
    EXPECT_NE(form->ImgBack->Picture(), dragged);
    EXPECT_TRUE(TLayersNow() == before); // nothing changes before the release
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(8, 5));
    EXPECT_EQ(MapBack[7][5], 203);
    EXPECT_EQ(MapBack[9][6], 404);
    EXPECT_EQ(MapBack[2][3], ChipNone);
    EXPECT_EQ(MapBack[4][4], ChipNone);
    EXPECT_EQ(MapFore[2][3], 5203); // the edit layer's cells alone
    EXPECT_EQ(SelRect, (TRect{7, 5, 10, 7})); // the selection went with them
    EXPECT_EQ(UndoText(), QStringLiteral("元に戻す: 移動"));
    const TLayersNow moved;
    form->MenuUndo->trigger();
    EXPECT_TRUE(TLayersNow() == before);
    form->MenuRedo->trigger();
    EXPECT_TRUE(TLayersNow() == moved);

    // With Alt, all three layers, across the bottom edge: what goes beyond is gone, the
    // selection keeps what is left.
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(7, 5), Qt::AltModifier);
    Mouse::Move(form->ImgBack, At(7, 27), Qt::LeftButton, Qt::AltModifier);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(7, 27), Qt::AltModifier);
    EXPECT_EQ(MapBack[7][27], 203);
    EXPECT_EQ(MapFore[7][27], 5705); // the foreground had stayed in place
    EXPECT_EQ(MapHit[7][27], (7 + 5) % 15);
    EXPECT_EQ(MapFore[7][5], ChipNone);
    EXPECT_EQ(SelRect, (TRect{7, 27, 10, 28}));
    form->MenuUndo->trigger();
    EXPECT_TRUE(TLayersNow() == moved);

    // Escape during the drag puts everything back; the release then selects nothing new.
    Select(At(7, 5), At(9, 6));
    Mouse::Press(form->ImgBack, Qt::LeftButton, At(8, 5));
    Mouse::Move(form->ImgBack, At(12, 9), Qt::LeftButton);
    Key(Qt::Key_Escape);
    Mouse::Release(form->ImgBack, Qt::LeftButton, At(12, 9));
    EXPECT_TRUE(TLayersNow() == moved);
    EXPECT_EQ(SelRect, (TRect{7, 5, 10, 7}));

    // Back onto itself: no step. A click inside selects that cell, as any click does.
    StageHistory().Clear();
    Mouse::Drag(form->ImgBack, {At(8, 5), At(10, 5), At(8, 5)});
    EXPECT_TRUE(TLayersNow() == moved);
    EXPECT_FALSE(StageHistory().CanUndo());
    Click(At(8, 6));
    EXPECT_EQ(SelRect, (TRect{8, 6, 9, 7}));
}

TEST_F(ClipboardKeysTest, BlocksTravelThroughTheSystemClipboardAndCraftedOnesAreRefused)
{
    ChooseSelection();
    Select(At(2, 3), At(3, 3));
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(QString::fromLatin1(ClipMimeType)));
    EXPECT_EQ(data->text(), QStringLiteral("203\t303\n"));

    // Another editor, as at program start, pastes the block from the system clipboard; its own
    // popup then pastes the same block.
    Restart();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Point(At(10, 10));
    Key(Qt::Key_V, Qt::ControlModifier);
    Click(At(10, 10));
    EXPECT_EQ(MapBack[10][10], 203);
    EXPECT_EQ(MapBack[11][10], 303);
    ChooseSelection();
    Mouse::Click(form->ImgBack, Qt::MiddleButton, At(0, 0));
    Popup(At(0, 0), form->Paste1);
    EXPECT_EQ(MapBack[1][0], 303);

    // A block the format refuses: a message, no preview, nothing changes (also the popup's).
    const TLayersNow before;
    const TClipBlock own = ClipboardBlock();
    for (const QByteArray& bytes : {QByteArray("RZ4CELLS"), QByteArray(), *ClipBlockBytes(own) + "x"}) {
        auto* crafted = new QMimeData;
        crafted->setData(QString::fromLatin1(ClipMimeType), bytes);
        QGuiApplication::clipboard()->setMimeData(crafted);
        messages.clear();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(messages, std::vector<QString>{WindowMessage::ClipboardRefused()});
        EXPECT_FALSE(form->PastePreviewShown());
        EXPECT_TRUE(TLayersNow() == before);
        EXPECT_EQ(ClipboardBlock(), own);
    }

    // Text of another program is not ours: our own clipboard pastes.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
    messages.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->PastePreviewShown());
    EXPECT_EQ(form->PasteTool().Block(), own);
}
