// The menu bar: every item and key runs what its button (or box, or the key preview) runs; the
// keys work from any control but leave typing in the size fields alone; the 編集 menu and the
// title follow the history and the current file.
#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"
#include "stage/History.h"
#include "stage/ViewZoom.h"

#include <QCryptographicHash>
#include <QMenuBar>
#include <functional>

namespace {

QString HashOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

class MenuTest : public EditorTest {
protected:
    void SetUp() override
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        EditorTest::SetUp();
        WriteFile("a.dat", StageFileOf(5));
        WriteFile("old.dat", OldDataFileOfOneScreen());
        GreySheet(256, 64).SaveToFile(Path("sheet.bmp"));
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // Everything a handler of the menu may change, in one text: the dialogs it opened, its
    // messages, the stage, the boxes, the tool, the history, the window, and the files written.
    QString Observed() const
    {
        QStringList seen;
        for (const TFileDialog* dialog : dialogsShown)
            seen << QStringLiteral("dialog %1").arg(dialog->Kind);
        for (const QString& message : messages)
            seen << message;
        const TStageLayers stage = TStageLayers::OfStage();
        seen << QStringLiteral("stage %1 x %2, back %3").arg(stage.width).arg(stage.height).arg(stage.back[0][0]);
        for (const TCheckBox* box :
            {form->CheckBack, form->CheckFore, form->CheckHit, form->CheckGrid, form->CheckSpGrid})
            seen << QString::number(box->Checked());
        seen << QStringLiteral("tool %1 %2").arg(form->ToolButton1->Down()).arg(form->ToolButton2->Down());
        for (const auto& row : form->Tools)
            seen << QString::number(row.menuItem->isChecked());
        seen << QStringLiteral("steps %1/%2").arg(StageHistory().Index()).arg(StageHistory().Count());
        seen << form->windowTitle() << QString::number(form->isVisible());
        for (const QString& name : {QStringLiteral("out.dat"), QStringLiteral("out.bmp")})
            seen << name + u' ' + HashOf(ReadFile(name));
        return seen.join(u'\n');
    }

    // A fresh, shown window as at start-up, with the test's files and nothing written yet.
    void Fresh()
    {
        Restart();
        dialogsShown.clear();
        answers.clear();
        QFile::remove(Path("out.dat"));
        QFile::remove(Path("out.bmp"));
        form->show();
    }
};

TEST_F(MenuTest, EveryItemAndKeyRunsWhatItsButtonRuns)
{
    using TFormAction = std::function<void(TForm1&)>;
    struct Row {
        const char* name;
        std::function<QAction*(TForm1&)> item;
        QKeySequence key; // none: the item has no key of its own
        TFormAction button; // the way the window had before the menu; none for undo and redo
        std::function<void()> prepare; // before each way: the dialog's answer, a step
    };
    const auto answer = [this](const char* name) { return [this, name] { Answer(Path(name)); }; };
    const auto addRow = [this] { form->BtnAddUp->click(); };
    const auto addRowAndUndo = [this] {
        form->BtnAddUp->click();
        form->UndoStep();
    };
    const Row rows[] = {
        {"開く", [](TForm1& f) { return f.MenuOpen; }, QKeySequence::Open, [](TForm1& f) { f.BtnDataLoad->click(); },
            answer("a.dat")},
        {"上書き保存 without a current file", [](TForm1& f) { return f.MenuSave; }, QKeySequence::Save,
            [](TForm1& f) { f.BtnDataSave->click(); }, answer("out.dat")},
        {"名前を付けて保存", [](TForm1& f) { return f.MenuSaveAs; }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [](TForm1& f) { f.BtnDataSave->click(); }, answer("out.dat")},
        {"旧データ取り込み", [](TForm1& f) { return f.MenuImport; }, {}, [](TForm1& f) { f.BtnOldDataLoad->click(); },
            answer("old.dat")},
        {"マップチップ読み込み", [](TForm1& f) { return f.MenuLoadChips; }, {},
            [](TForm1& f) { f.BtnMapChipLoad->click(); }, answer("sheet.bmp")},
        {"見取り図出力", [](TForm1& f) { return f.MenuExportMap; }, {}, [](TForm1& f) { f.BtnSaveMap->click(); },
            answer("out.bmp")},
        {"終了", [](TForm1& f) { return f.MenuQuit; }, QKeySequence(Qt::CTRL | Qt::Key_Q), [](TForm1& f) { f.close(); },
            {}},
        {"元に戻す", [](TForm1& f) { return f.MenuUndo; }, QKeySequence(Qt::CTRL | Qt::Key_Z), {}, addRow},
        {"やり直し", [](TForm1& f) { return f.MenuRedo; }, QKeySequence(Qt::CTRL | Qt::Key_Y), {}, addRowAndUndo},
        {"やり直し by Ctrl+Shift+Z", [](TForm1& f) { return f.MenuRedo; },
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), {}, addRowAndUndo},
        {"背景を表示する", [](TForm1& f) { return f.MenuShowBack; }, Qt::Key_F1,
            [](TForm1& f) { f.CheckBack->click(); }, {}},
        {"前景を表示する", [](TForm1& f) { return f.MenuShowFore; }, Qt::Key_F2,
            [](TForm1& f) { f.CheckFore->click(); }, {}},
        {"当たり判定を表示する", [](TForm1& f) { return f.MenuShowHit; }, Qt::Key_F3,
            [](TForm1& f) { f.CheckHit->click(); }, {}},
        {"グリッドを表示する", [](TForm1& f) { return f.MenuShowGrid; }, Qt::Key_F4,
            [](TForm1& f) { f.CheckGrid->click(); }, {}},
        {"前景編集時に背景網掛け", [](TForm1& f) { return f.MenuHatch; }, Qt::Key_F5,
            [](TForm1& f) { f.CheckSpGrid->click(); }, {}},
        {"範囲選択", [](TForm1& f) { return f.Tools[1].menuItem; }, Qt::Key_S,
            [](TForm1& f) { f.ToolButton2->click(); }, {}},
        {"ペン", [](TForm1& f) { return f.Tools[0].menuItem; }, Qt::Key_B, [](TForm1& f) { f.ToolButton1->click(); },
            [this] { form->ToolButton2->click(); }},
        {"塗りつぶし", [](TForm1& f) { return f.Tools[2].menuItem; }, Qt::Key_F, {}, {}},
        {"矩形塗りつぶし", [](TForm1& f) { return f.Tools[3].menuItem; }, Qt::Key_R, {}, {}},
        {"直線", [](TForm1& f) { return f.Tools[4].menuItem; }, Qt::Key_L, {}, {}},
        {"楕円", [](TForm1& f) { return f.Tools[5].menuItem; }, Qt::Key_E, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto run = [&](const TFormAction& way) {
            Fresh();
            if (row.prepare)
                row.prepare();
            if (way)
                way(*form);
            return Observed();
        };
        const QString untouched = run({});
        const QString byItem = run([&](TForm1& f) { row.item(f)->trigger(); });
        EXPECT_NE(byItem, untouched) << "the item did nothing";
        if (row.button) {
            EXPECT_EQ(byItem, run(row.button));
        }
        if (!row.key.isEmpty()) {
            EXPECT_TRUE(row.item(*form)->shortcuts().contains(row.key)) << "the item names its key";
            const QKeyCombination key = row.key[0];
            EXPECT_EQ(byItem, run([&](TForm1& f) { QTest::keyClick(&f, key.key(), key.keyboardModifiers()); }));
        }
    }
}

TEST_F(MenuTest, MenusHoldTheirItemsWithTheirKeys)
{
    QStringList shown;
    for (QAction* menu : form->menuBar()->actions()) {
        QStringList items;
        for (const QAction* item : menu->menu()->actions())
            if (!item->isSeparator() && item->isVisible()) // as the user sees the menu
                items << item->text() +
                        (item->shortcut().isEmpty() ? QString() : QStringLiteral(" ") + item->shortcut().toString());
        shown << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    EXPECT_EQ(shown,
        (QStringList{QStringLiteral("ファイル(&F): 開く(&O)... Ctrl+O, 上書き保存(&S) Ctrl+S, 名前を付けて保存(&A)... "
                                    "Ctrl+Shift+S, 最近使ったファイル(&R), 以前の作業を復元(&W)..., "
                                    "旧データ取り込み(&I)..., マップチップ読み込み(&M)..., "
                                    "見取り図出力(&E)..., 終了(&Q) Ctrl+Q"),
            QStringLiteral("編集(&E): 元に戻す Ctrl+Z, やり直し Ctrl+Y, 切り取り(&T) Ctrl+X, コピー(&C) Ctrl+C, "
                           "全レイヤーをコピー(&L) Ctrl+Alt+C, 貼り付け(&P) Ctrl+V, "
                           "位置を保って貼り付け(&K) Ctrl+Shift+V, 選択範囲を消去(&D) Del, すべて選択(&A) Ctrl+A, "
                           "選択解除(&N) Esc"),
            QStringLiteral(
                "表示(&V): 背景を表示する F1, 前景を表示する F2, 当たり判定を表示する F3, グリッドを表示する F4, "
                "前景編集時に背景網掛け F5, 編集中のレイヤーを強調(&H) H, "
                "拡大(&I) Ctrl++, 縮小(&O) Ctrl+-, 等倍(&1) Ctrl+0, 全体表示(&W) Ctrl+9, "
                "表示倍率: 1, 言語"),
            QStringLiteral(
                "ツール(&T): ペン(&P) B, 範囲選択(&S) S, 塗りつぶし(&F) F, 矩形塗りつぶし(&R) R, 直線(&L) L, "
                "楕円(&E) E, 左右反転(&X) X, 上下反転(&Y) Y, ランダム(&D) D, ルールを読み込む(&O)..., 自動タイル(&A), "
                "ルールを全体に適用(&G) Ctrl+R, ルール編集(&U)... Ctrl+Shift+R"),
            QStringLiteral("ヘルプ(&H): バージョン情報(&A)")}));
}

class MenuKeyTest : public ShownEditorTest { };

// H fades the layers not edited, off at start; H again shows the view as it was, at every zoom.
TEST_F(MenuKeyTest, KeyHHighlightsTheEditLayerAndAgainShowsTheViewAsBefore)
{
    // Every chip's pixels one index of its own, chips in the background only, the foreground edited.
    MapChipBmp = std::make_unique<TBitmap>(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            MapChipBmp->ScanLine(y)[x] = uint8_t(100 + ((y / 16) * 16 + x / 16) % 64);
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c + r) % 64);
            MapFore[c][r] = ChipNone;
            MapHit[c][r] = HitNone;
        }
    form->RadioEdit->SetItemIndex(int(TLayerId::Fore));
    EXPECT_FALSE(form->MenuHighlightEdit->isChecked());
    for (const TZoomLevel level : {TZoomLevel::In4, TZoomLevel::In2, TZoomLevel::One, TZoomLevel::Out2,
             TZoomLevel::Out4, TZoomLevel::Out8, TZoomLevel::Out16, TZoomLevel::Whole}) {
        SCOPED_TRACE(int(level));
        ViewZoomLevel = level;
        PutViewAtScreen(0, 0);
        form->MapDraw();
        const QImage plain = form->ImgBack->Picture();

        Key(Qt::Key_H);
        EXPECT_TRUE(form->MenuHighlightEdit->isChecked());
        EXPECT_NE(form->ImgBack->Picture(), plain); // the background faded

        Key(Qt::Key_H);
        EXPECT_FALSE(form->MenuHighlightEdit->isChecked());
        EXPECT_EQ(form->ImgBack->Picture(), plain);
    }
}

TEST_F(MenuKeyTest, KeysWorkFromAnyControlButTypingInTheSizeFieldsStaysTyping)
{
    form->BtnChangeSize->setFocus();
    Key(Qt::Key_S);
    EXPECT_TRUE(form->ToolButton2->Down());

    form->EditStageWidth->setFocus();
    form->EditStageWidth->selectAll();
    Key(Qt::Key_B);
    Key(Qt::Key_S);
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("bs"));
    EXPECT_TRUE(form->ToolButton2->Down()); // the letters were typed, not run

    // With Ctrl the key is the window's: the save's dialog opens.
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogsShown.size(), 1u);
    EXPECT_EQ(dialogsShown[0], &form->DlgDataSave);
}

TEST_F(MenuTest, TheTitleAndTheEditMenuFollowTheHistoryAndTheCurrentFile)
{
    WriteFile("b.dat", StageFileOf(7));
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* title;
        const char* undo;
        const char* redo;
    };
    const Step steps[] = {
        {"start-up", [] {}, "ruzev４", "元に戻す", "やり直し"},
        {"a stroke of the pen",
            [&] {
                Mouse::Click(form->ImgBack, Qt::LeftButton, {8, 8});
            },
            "ruzev４*", "元に戻す: ペン", "やり直し"},
        {"saved by name",
            [&] {
                Answer(Path("a.dat"));
                form->MenuSaveAs->trigger();
            },
            "a.dat - ruzev４", "元に戻す: ペン", "やり直し"},
        {"a row added", [&] { form->BtnAddUp->click(); }, "a.dat* - ruzev４", "元に戻す: 上に一行追加", "やり直し"},
        {"undone back to the save", [&] { form->MenuUndo->trigger(); }, "a.dat - ruzev４", "元に戻す: ペン",
            "やり直し: 上に一行追加"},
        {"redone", [&] { form->MenuRedo->trigger(); }, "a.dat* - ruzev４", "元に戻す: 上に一行追加", "やり直し"},
        {"上書き保存, no dialog", [&] { form->MenuSave->trigger(); }, "a.dat - ruzev４", "元に戻す: 上に一行追加",
            "やり直し"},
        {"another file loaded",
            [&] {
                Answer(Path("b.dat"));
                form->MenuOpen->trigger();
            },
            "b.dat - ruzev４", "元に戻す: データ入力", "やり直し"},
        {"a version-3 file imported",
            [&] {
                Answer(Path("old.dat"));
                form->MenuImport->trigger();
            },
            "ruzev４*", "元に戻す: 旧データ入力", "やり直し"},
        {"上書き保存 after the import asks for a name",
            [&] {
                Answer(Path("c.dat"));
                form->MenuSave->trigger();
            },
            "c.dat - ruzev４", "元に戻す: 旧データ入力", "やり直し"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(step.title));
        EXPECT_EQ(form->MenuUndo->text(), QString::fromUtf8(step.undo));
        EXPECT_EQ(form->MenuUndo->isEnabled(), StageHistory().CanUndo());
        EXPECT_EQ(form->MenuRedo->text(), QString::fromUtf8(step.redo));
        EXPECT_EQ(form->MenuRedo->isEnabled(), StageHistory().CanRedo());
    }
    // Only the two saves by name and the import's save asked for a name (and the two loads).
    EXPECT_EQ(dialogsShown.size(), 4u);
    EXPECT_TRUE(messages.empty());
    // 上書き保存 wrote the stage with the added row into a.dat.
    EXPECT_EQ(ReadFile("a.dat").size(), 12 + 5 * (32 * 42));
}
