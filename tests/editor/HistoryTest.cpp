// Undo and redo through the window: every kind of step through its real handler and the keys,
// the saved point, and the question before closing over unsaved work.
#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"
#include "files/DataFile.h"
#include "render/MiniMap.h"
#include "stage/Clipboard.h"
#include "stage/History.h"
#include "stage/StageLayers.h"
#include "support/Files.h"
#include "support/Stages.h"

#include <QApplication>
#include <functional>

namespace {

// A data file of a stage three screens by two whose cells hold small chips the sheet has.
QByteArray DataFileOfThreeScreens()
{
    const TStageLayers kept = TStageLayers::OfStage();
    ResizeStage(768, 448);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c + r) % 400);
            MapFore[c][r] = uint16_t((c * r) % 400);
            MapHit[c][r] = uint8_t((c + 2 * r) % 16);
        }
    TMemoryStream stream;
    EXPECT_TRUE(SaveStageData(stream, 448));
    TStageLayers(kept).SwapWithStage();
    return stream.Bytes();
}

} // namespace

// A shown, active window: keys go where the focus is, redraws of the view are real repaints.
class HistoryTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        ShownEditorTest::SetUp();
    }
    void TearDown() override
    {
        QuestionHook = nullptr;
        ShownEditorTest::TearDown();
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // A press on the first cell, a move onto each further one with the button held, the release;
    // at the middle of each cell of the view, which stands at screen (0, 0).
    void Stroke(
        const std::vector<QPoint>& cells, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        std::vector<QPoint> points;
        for (const QPoint cell : cells)
            points.emplace_back(cell.x() * CellSize + 8, cell.y() * CellSize + 8);
        Mouse::Drag(form->ImgBack, points, button, modifiers);
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }
    void RedoWithShift() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    // The size as the label and the two boxes show it, and as they show a given stage.
    QString SizeShown() const
    {
        return form->LblStageSize->Caption() + u' ' + form->EditStageWidth->Text() + u' ' +
            form->EditStageHeight->Text();
    }
    static QString SizeOf(const TStageLayers& stage)
    {
        return QStringLiteral("%1 x %2 %3 %4")
            .arg(stage.width)
            .arg(stage.height)
            .arg(stage.width / ScreenWidth)
            .arg(stage.height / ScreenHeight);
    }

    // Each case starts from a stage of 512 x 448 whose every cell differs, shown, with an empty
    // history.
    void Fresh()
    {
        ResizeStage(512, 448);
        FillDistinct(100);
        ViewPosX = ViewPosY = 0;
        form->RadioEdit->SetItemIndex(int(TLayerId::Back));
        form->ToolButton1->SetDown(true);
        form->EditStageWidth->SetText(QStringLiteral("2"));
        form->EditStageHeight->SetText(QStringLiteral("2"));
        form->LblStageSize->SetCaption(QStringLiteral("512 x 448"));
        form->MapDraw();
        form->MiniMapDraw();
        StageHistory().Clear();
    }
};

TEST_F(HistoryTest, EveryKindOfStepUndoesAndRedoesExactlyWithItsRedraw)
{
    struct Case {
        const char* name;
        std::function<void()> prepare; // not a step
        std::function<void()> act; // the user's action, through its handler
        bool wholeStage; // shows a new size and redraws the mini map
        bool saves; // the action itself saved the stage
    };
    const Case cases[] = {
        {"pen stroke of a press and many moves", [] { CurMapChip = 7; },
            [&] {
                Stroke({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {2, 2}});
            },
            false, false},
        {"stroke on the foreground over a cell passed twice",
            [&] {
                form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
                CurMapChip = 9;
            },
            [&] {
                Stroke({{4, 4}, {5, 4}, {4, 4}, {4, 5}});
            },
            false, false},
        {"Ctrl + left erases", {},
            [&] {
                Stroke({{6, 6}}, Qt::LeftButton, Qt::ControlModifier);
            },
            false, false},
        {"hit layer stroke",
            [&] {
                form->RadioEdit->SetItemIndex(int(TLayerId::Hit));
                CurHitChip = 3;
            },
            [&] {
                Stroke({{0, 0}, {1, 0}, {2, 0}});
            },
            false, false},
        {"middle-button swap", {},
            [&] {
                Stroke({{5, 5}}, Qt::MiddleButton);
            },
            false, false},
        {"cut",
            [] {
                SelRect = {2, 2, 6, 5};
            },
            [&] { form->Cut1Click(); }, false, false},
        {"paste",
            [] {
                SelRect = {0, 0, 3, 3};
                CopySelection(TLayerId::Back);
                PastePosX = PastePosY = 10;
            },
            [&] { form->Paste1Click(); }, false, false},
        {"サイズ変更",
            [&] {
                form->EditStageWidth->SetText(QStringLiteral("3"));
                form->EditStageHeight->SetText(QStringLiteral("3"));
            },
            [&] { form->BtnChangeSize->click(); }, true, false},
        {"上に一行追加", {}, [&] { form->BtnAddUp->click(); }, true, false},
        {"左に一列追加", {}, [&] { form->BtnAddLeft->click(); }, true, false},
        {"× of the top row", {}, [&] { form->BtnDelUp->click(); }, true, false},
        {"× of the left column", {}, [&] { form->BtnDelLeft->click(); }, true, false},
        {"データ入力",
            [&] {
                WriteWholeFile(Path("three.dat"), DataFileOfThreeScreens());
                Answer(Path("three.dat"));
            },
            [&] { form->BtnDataLoad->click(); }, true, true},
        {"旧データ入力",
            [&] {
                WriteWholeFile(Path("old.dat"), OldDataFileOfOneScreen());
                Answer(Path("old.dat"));
            },
            // The imported stage is in no file of the current format: changed until saved.
            [&] { form->BtnOldDataLoad->click(); }, true, false},
        {"データ出力 that empties chips off the sheet", [&] { Answer(Path("saved.dat")); },
            [&] { form->BtnDataSave->click(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.prepare)
            c.prepare();
        const TStageLayers before = TStageLayers::OfStage();
        const QString sizeBefore = c.wholeStage ? SizeOf(before) : SizeShown();

        c.act();
        const TStageLayers after = TStageLayers::OfStage();
        const QString sizeAfter = SizeShown();
        ASSERT_NE(after, before);
        ASSERT_EQ(StageHistory().Count(), 1);
        EXPECT_EQ(StageHistory().Changed(), !c.saves);

        for (int round = 0; round < 2; ++round) {
            redraws->count = 0;
            Undo();
            EXPECT_EQ(TStageLayers::OfStage(), before);
            EXPECT_EQ(SizeShown(), sizeBefore);
            EXPECT_EQ(redraws->count, 1);
            EXPECT_EQ(form->LblMiniMap->Caption(), MiniMapText());
            EXPECT_EQ(StageHistory().Changed(), c.saves); // the empty history was the saved point

            redraws->count = 0;
            round == 0 ? Redo() : RedoWithShift();
            EXPECT_EQ(TStageLayers::OfStage(), after);
            EXPECT_EQ(SizeShown(), c.wholeStage ? SizeOf(after) : sizeAfter);
            EXPECT_EQ(redraws->count, 1);
            EXPECT_EQ(form->LblMiniMap->Caption(), MiniMapText());
            EXPECT_EQ(StageHistory().Changed(), !c.saves);
        }
        EXPECT_EQ(StageHistory().Bytes(), StageHistory().CountBytes());
    }
}

TEST_F(HistoryTest, PressesThatChangeNothingAndOtherActionsAddNoStep)
{
    Fresh();
    CurMapChip = MapBack[3][3];
    Stroke({{3, 3}}); // the cell holds the pen's chip already
    MapBack[4][4] = ChipNone;
    Stroke({{4, 4}}, Qt::LeftButton, Qt::ControlModifier); // erasing an empty cell
    MapFore[6][6] = MapBack[6][6];
    Stroke({{6, 6}}, Qt::MiddleButton); // swapping equal values
    Stroke({{7, 7}}, Qt::RightButton); // picking a chip
    form->BtnRight->click(); // moving the view
    form->BtnLeft->click();
    form->CheckGrid->SetChecked(true); // a visibility box
    form->ToolButton2->SetDown(true);
    Stroke({{1, 1}, {2, 2}}); // a selection
    form->ToolButton1->SetDown(true);
    form->BtnChangeSize->click(); // "サイズ変更" to the size the stage has
    EXPECT_EQ(StageHistory().Count(), 0);
    EXPECT_FALSE(StageHistory().Changed());

    CurMapChip = 1;
    Stroke({{3, 3}, {3, 4}, {3, 5}});
    EXPECT_EQ(StageHistory().Count(), 1);
}

TEST_F(HistoryTest, ANewStepAfterUndoDropsWhatCouldBeRedone)
{
    Fresh();
    CurMapChip = 1;
    Stroke({{1, 1}});
    Stroke({{2, 2}});
    Undo();
    EXPECT_TRUE(StageHistory().CanRedo());
    Stroke({{3, 3}});
    EXPECT_EQ(StageHistory().Count(), 2);
    EXPECT_FALSE(StageHistory().CanRedo());
    Redo(); // nothing to redo
    EXPECT_EQ(MapBack[2][2], uint16_t(2 * 1000 + 2));
    EXPECT_EQ(MapBack[3][3], 1);
    Undo();
    Undo();
    EXPECT_EQ(MapBack[1][1], uint16_t(1 * 1000 + 1));
}

TEST_F(HistoryTest, TheSavedPointFollowsSaveLoadUndoAndRedo)
{
    Fresh();
    EXPECT_FALSE(StageHistory().Changed());
    CurMapChip = 1;
    Stroke({{1, 1}});
    EXPECT_TRUE(StageHistory().Changed());
    Answer(Path("a.dat"));
    form->BtnDataSave->click();
    EXPECT_FALSE(StageHistory().Changed());
    Stroke({{2, 2}});
    EXPECT_TRUE(StageHistory().Changed());
    Undo();
    EXPECT_FALSE(StageHistory().Changed());
    Undo();
    EXPECT_TRUE(StageHistory().Changed());
    Redo();
    EXPECT_FALSE(StageHistory().Changed());

    // A save whose dialog is cancelled saves nothing.
    Stroke({{3, 3}});
    Answer(std::nullopt);
    form->BtnDataSave->click();
    EXPECT_TRUE(StageHistory().Changed());

    Answer(Path("a.dat"));
    form->BtnDataLoad->click();
    EXPECT_FALSE(StageHistory().Changed());
    Undo();
    EXPECT_TRUE(StageHistory().Changed());
    EXPECT_EQ(MapBack[3][3], 1); // the stroke made after the save is back
    Redo();
    EXPECT_FALSE(StageHistory().Changed());

    // A rejected load is no step and keeps the point.
    WriteWholeFile(Path("bad.dat"), Le32(1234));
    Answer(Path("bad.dat"));
    const int steps = StageHistory().Count();
    form->BtnDataLoad->click();
    EXPECT_EQ(StageHistory().Count(), steps);
    EXPECT_FALSE(StageHistory().Changed());
}

TEST_F(HistoryTest, UndoKeysAreTakenFromTheFocusedBoxAndRedrawNoPalette)
{
    Fresh();
    CurMapChip = 1;
    Stroke({{1, 1}});
    form->EditStageWidth->setFocus();
    form->EditStageWidth->selectAll();
    QTest::keyClicks(form->EditStageWidth, QStringLiteral("5"));
    ASSERT_EQ(form->EditStageWidth->Text(), QStringLiteral("5"));
    form->ImgMapChip->Canvas().fill(Qt::black); // a palette redraw would show
    Undo();
    EXPECT_EQ(MapBack[1][1], uint16_t(1001));
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("5")); // the box kept its own text
    Redo();
    EXPECT_EQ(MapBack[1][1], 1);
    EXPECT_EQ(form->ImgMapChip->Canvas().pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(HistoryTest, UndoOfAWholeStageStepBringsBackAViewThatNoLongerFits)
{
    Fresh();
    form->BtnAddLeft->click(); // 768 wide
    form->BtnRight->click();
    form->BtnRight->click();
    ASSERT_EQ(ViewPosX, 2);
    Undo(); // 512 wide: screen 2 is beyond the last one
    EXPECT_EQ(ViewPosX, 0);
    EXPECT_EQ(ViewPosY, 0);
    EXPECT_EQ(form->LblMiniMap->Caption(), MiniMapText());
    form->BtnRight->click();
    Redo(); // screen 1 of a stage three screens wide still fits
    EXPECT_EQ(ViewPosX, 1);
}

// Closing through the window's real close path, with the question answered by the test.
TEST_F(HistoryTest, ClosingOverUnsavedWorkAsksFirst)
{
    std::vector<QString> asked;
    std::optional<TAnswer> reply;
    QuestionHook = [&](const QString& text) {
        asked.push_back(text);
        return *reply;
    };

    EXPECT_FALSE(StageHistory().Changed()); // the start-up stage
    EXPECT_TRUE(form->close()); // unchanged: closes at once
    EXPECT_TRUE(asked.empty());

    struct Case {
        const char* name;
        TAnswer answer;
        std::optional<QString> saveAs; // the save dialog's answer
        bool closes;
    };
    const Case cases[] = {
        {"Cancel keeps the window", TAnswer::Cancel, {}, false},
        {"Yes with the save dialog cancelled keeps the window", TAnswer::Yes, std::nullopt, false},
        {"No closes without saving", TAnswer::No, {}, true},
        {"Yes saves, then closes", TAnswer::Yes, QStringLiteral("closing.dat"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->show();
        Fresh();
        CurMapChip = 1;
        Stroke({{1, 1}});
        asked.clear();
        dialogsShown.clear();
        reply = c.answer;
        if (c.answer == TAnswer::Yes)
            Answer(c.saveAs ? std::optional<QString>(Path(*c.saveAs)) : std::nullopt);

        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(form->isVisible(), !c.closes);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], QStringLiteral("ステージは変更されています。保存しますか？"));
        EXPECT_EQ(dialogsShown.size(), c.answer == TAnswer::Yes ? 1u : 0u);
        if (c.saveAs) {
            const QByteArray saved = ReadFile(*c.saveAs);
            ASSERT_EQ(saved.size(), 4492);
            EXPECT_EQ(saved.mid(12 + 2 * (1 * 32 + 1), 2), QByteArray("\x01\x00", 2)); // cell (1, 1)
        }
    }
}
