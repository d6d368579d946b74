// The interface's two languages: the choice of the desktop's and of the setting, every text of
// the window in Japanese exactly as written and in English translated, the switch in place that
// keeps the work, Qt's own buttons, captions that fit their controls, and a catalogue that
// translates every text of the sources.
#include "EditorFixture.h"
#include "Mouse.h"
#include "editor/session/Language.h"
#include "editor/session/Settings.h"
#include "stage/History.h"
#include "stage/StepNames.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <set>

namespace {

// Japanese script: kana, CJK ideographs, and the full-width forms the texts use.
bool HasJapanese(const QString& text)
{
    // The pattern is static, so it is compiled once and shared by later calls. Its last range
    // takes in full-width signs and digits, so "：" and the "４" of "ruzev４" count as Japanese
    // although they are neither kana nor ideographs.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(japanese);
}

// A control's or an item's text as shown: the mnemonic's "&" is no character of it.
QString Shown(const QString& text) { return QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// How far the text's ink reaches from where it is drawn: what is cut off when it passes the
// control's edge (the blank after the last glyph's ink is not).
int InkWidth(const QFontMetrics& metrics, const QString& text) { return metrics.boundingRect(text).right() + 1; }

// One row of the table. The text is held as a way to read it, not as a string, so the same row can
// be read once in Japanese and again after the switch to English.
struct TText {
    const char* name;
    std::function<QString(TForm1&)> read;
    // Both texts are UTF-8 bytes and have to go through QString::fromUtf8 before they are
    // compared; a Latin-1 conversion would garble the Japanese.
    const char* japanese;
    const char* english;
};

// Every caption and menu text of the window, with its two languages.
std::vector<TText> WindowTexts()
{
    // These helpers turn a pointer to a member of TForm1 into a reader. The pointer is captured by
    // value, so the reader stays valid after this function has returned, and the form is looked at
    // when the row is read, not when the table is built.
    const auto item = [](QAction* TForm1::*field) { return [field](TForm1& f) { return (f.*field)->text(); }; };
    const auto menu = [](QMenu* TForm1::*field) { return [field](TForm1& f) { return (f.*field)->title(); }; };
    // The parameter is auto because the controls named below need not share one class; it is
    // enough that what the field points to has text(). The group helper does the same for title().
    const auto button = [](auto field) { return [field](TForm1& f) { return (f.*field)->text(); }; };
    const auto group = [](auto field) { return [field](TForm1& f) { return (f.*field)->title(); }; };
    const auto tool = [](size_t index) { return [index](TForm1& f) { return f.Tools[index].menuItem->text(); }; };
    // The rows describe a form on which nothing has been done: chip $0, pointer at 0, zoom 1 and
    // no step to undo. Read the table before any work, because after a pen stroke MenuUndo, for
    // one, reads "元に戻す: ペン" and its row would fail.
    return {
        {"LblChipNum", [](TForm1& f) { return f.LblChipNum->Caption(); }, "チップ：$0", "Chip: $0"},
        {"LblMousePosP", [](TForm1& f) { return f.LblMousePosP->Caption(); }, "(0個目, 0個目)", "(col 0, row 0)"},
        {"GroupLayer", group(&TForm1::GroupLayer), "表示対象", "Show"},
        {"CheckFore", button(&TForm1::CheckFore), "前景を表示する", "Foreground"},
        {"CheckHit", button(&TForm1::CheckHit), "当たり判定を表示する", "Hit layer"},
        {"CheckBack", button(&TForm1::CheckBack), "背景を表示する", "Background"},
        {"CheckGrid", button(&TForm1::CheckGrid), "グリッドを表示する", "Grid"},
        {"CheckSpGrid", button(&TForm1::CheckSpGrid), "前景編集時に背景網掛け", "Hatch empty foreground"},
        {"GroupStageSize", group(&TForm1::GroupStageSize), "ステージの大きさ", "Stage size"},
        {"EditStageWidth's label", [](TForm1& f) { return f.EditStageWidth->EditLabel->Caption(); }, "横画面", "Wide"},
        {"EditStageHeight's label", [](TForm1& f) { return f.EditStageHeight->EditLabel->Caption(); }, "縦画面",
            "High"},
        {"BtnChangeSize", button(&TForm1::BtnChangeSize), "サイズ変更", "Resize"},
        {"GroupData", group(&TForm1::GroupData), "データ入出力", "Files"},
        {"BtnDataSave", button(&TForm1::BtnDataSave), "データ出力", "Save"},
        {"BtnDataLoad", button(&TForm1::BtnDataLoad), "データ入力", "Load"},
        {"BtnSaveMap", button(&TForm1::BtnSaveMap), "見取り図出力", "Export map"},
        {"BtnOldDataLoad", button(&TForm1::BtnOldDataLoad), "旧データ入力", "Import v3"},
        {"GroupPosition", group(&TForm1::GroupPosition), "表示位置変更", "Move view"},
        {"GroupHitChip", group(&TForm1::GroupHitChip), "当たり判定チップ", "Hit chips"},
        {"BtnMapChipLoad", button(&TForm1::BtnMapChipLoad), "マップチップ読み込み", "Load chip sheet"},
        {"GroupSpecial", group(&TForm1::GroupSpecial), "特殊操作", "Screens"},
        {"BtnAddUp", button(&TForm1::BtnAddUp), "上に一行追加", "Add row"},
        {"BtnAddLeft", button(&TForm1::BtnAddLeft), "左に一列追加", "Add column"},
        {"GroupTool", group(&TForm1::GroupTool), "ツール", "Tool"},
        {"RadioEdit", group(&TForm1::RadioEdit), "編集対象", "Edit layer"},
        {"RadioEdit item 0", [](TForm1& f) { return f.RadioEdit->Items[0]->text(); }, "背景", "Background"},
        {"RadioEdit item 1", [](TForm1& f) { return f.RadioEdit->Items[1]->text(); }, "前景", "Foreground"},
        {"RadioEdit item 2", [](TForm1& f) { return f.RadioEdit->Items[2]->text(); }, "当たり判定", "Hit"},
        {"Copy1", item(&TForm1::Copy1), "コピー(&C)", "&Copy"},
        {"Cut1", item(&TForm1::Cut1), "切り取り(&X)", "Cu&t"},
        {"Paste1", item(&TForm1::Paste1), "貼り付け(&P)", "&Paste"},
        {"Z1", item(&TForm1::Z1), "キャンセル(&Z)", "Cancel"},
        {"DlgDataLoad's filter", [](TForm1& f) { return f.DlgDataLoad.Filter; }, "datファイル(*.dat)|*.dat",
            "Stage files (*.dat)|*.dat"},
        {"DlgDataSave's filter", [](TForm1& f) { return f.DlgDataSave.Filter; }, "datファイル(*.dat)|*.dat",
            "Stage files (*.dat)|*.dat"},
        {"DlgSaveMap's filter", [](TForm1& f) { return f.DlgSaveMap.Filter; }, "ビットマップ (*.bmp)|*.bmp",
            "Bitmap (*.bmp)|*.bmp"},
        {"ファイル", menu(&TForm1::MenuFile), "ファイル(&F)", "&File"},
        {"MenuOpen", item(&TForm1::MenuOpen), "開く(&O)...", "&Open..."},
        {"MenuSave", item(&TForm1::MenuSave), "上書き保存(&S)", "&Save"},
        {"MenuSaveAs", item(&TForm1::MenuSaveAs), "名前を付けて保存(&A)...", "Save &As..."},
        {"MenuRecent", menu(&TForm1::MenuRecent), "最近使ったファイル(&R)", "&Recent Files"},
        {"MenuRestore", item(&TForm1::MenuRestore), "以前の作業を復元(&W)...", "Restore Earlier &Work..."},
        {"MenuImport", item(&TForm1::MenuImport), "旧データ取り込み(&I)...", "&Import Version 3..."},
        {"MenuLoadChips", item(&TForm1::MenuLoadChips), "マップチップ読み込み(&M)...", "Load Chip Sheet (&M)..."},
        {"MenuExportMap", item(&TForm1::MenuExportMap), "見取り図出力(&E)...", "&Export Map..."},
        {"MenuQuit", item(&TForm1::MenuQuit), "終了(&Q)", "&Quit"},
        {"編集", menu(&TForm1::MenuEdit), "編集(&E)", "&Edit"},
        {"MenuUndo", item(&TForm1::MenuUndo), "元に戻す", "Undo"},
        {"MenuRedo", item(&TForm1::MenuRedo), "やり直し", "Redo"},
        {"MenuCut", item(&TForm1::MenuCut), "切り取り(&T)", "Cu&t"},
        {"MenuCopy", item(&TForm1::MenuCopy), "コピー(&C)", "&Copy"},
        {"MenuCopyAllLayers", item(&TForm1::MenuCopyAllLayers), "全レイヤーをコピー(&L)", "Copy All &Layers"},
        {"MenuPaste", item(&TForm1::MenuPaste), "貼り付け(&P)", "&Paste"},
        {"MenuPasteInPlace", item(&TForm1::MenuPasteInPlace), "位置を保って貼り付け(&K)", "Paste in Place (&K)"},
        {"MenuDeleteSelection", item(&TForm1::MenuDeleteSelection), "選択範囲を消去(&D)", "&Delete Selection"},
        {"MenuSelectAll", item(&TForm1::MenuSelectAll), "すべて選択(&A)", "Select &All"},
        {"MenuDeselect", item(&TForm1::MenuDeselect), "選択解除(&N)", "Select &None"},
        {"表示", menu(&TForm1::MenuView), "表示(&V)", "&View"},
        {"MenuShowBack", item(&TForm1::MenuShowBack), "背景を表示する", "Background"},
        {"MenuShowFore", item(&TForm1::MenuShowFore), "前景を表示する", "Foreground"},
        {"MenuShowHit", item(&TForm1::MenuShowHit), "当たり判定を表示する", "Hit layer"},
        {"MenuShowGrid", item(&TForm1::MenuShowGrid), "グリッドを表示する", "Grid"},
        {"MenuHatch", item(&TForm1::MenuHatch), "前景編集時に背景網掛け", "Hatch empty foreground"},
        {"MenuZoomIn", item(&TForm1::MenuZoomIn), "拡大(&I)", "Zoom &In"},
        {"MenuZoomOut", item(&TForm1::MenuZoomOut), "縮小(&O)", "Zoom &Out"},
        {"MenuZoomOne", item(&TForm1::MenuZoomOne), "等倍(&1)", "Actual Size (&1)"},
        {"MenuZoomWhole", item(&TForm1::MenuZoomWhole), "全体表示(&W)", "&Whole Stage"},
        {"MenuZoomShown", item(&TForm1::MenuZoomShown), "表示倍率: 1", "Zoom: 1"},
        {"MenuAutosaveFailed", item(&TForm1::MenuAutosaveFailed), "自動保存: 失敗", "Autosave: failed"},
        {"MenuLanguage", menu(&TForm1::MenuLanguage), "言語", "&Language"},
        {"ツール", menu(&TForm1::MenuTools), "ツール(&T)", "&Tools"},
        {"ペン", tool(0), "ペン(&P)", "&Pen"},
        {"範囲選択", tool(1), "範囲選択(&S)", "&Select"},
        {"塗りつぶし", tool(2), "塗りつぶし(&F)", "&Fill"},
        {"矩形塗りつぶし", tool(3), "矩形塗りつぶし(&R)", "&Rectangle Fill"},
        {"MenuFlipLeftRight", item(&TForm1::MenuFlipLeftRight), "左右反転(&X)", "Flip Left-Right (&X)"},
        {"MenuFlipUpDown", item(&TForm1::MenuFlipUpDown), "上下反転(&Y)", "Flip Up-Down (&Y)"},
        {"ヘルプ", menu(&TForm1::MenuHelp), "ヘルプ(&H)", "&Help"},
        {"MenuAbout", item(&TForm1::MenuAbout), "バージョン情報(&A)", "&About"},
    };
}

// Every menu item of the menu bar, its submenus' too, with its text.
void CollectMenuTexts(const QList<QAction*>& actions, QStringList& texts)
{
    // A submenu's own title is added first and its items follow through the recursion, so an item
    // at whatever depth ends up in the one flat list.
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (QMenu* sub = action->menu())
            CollectMenuTexts(sub->actions(), texts);
    }
}

} // namespace

// The installed language, the stored setting and QuestionHook all live outside the form, so a test
// that changes them would hand them on to the next one. TearDown therefore puts them back.
class LanguageTest : public EditorTest {
protected:
    void TearDown() override
    {
        InstallLanguage(TLanguage::Japanese);
        // Choosing a language from the menu writes this key. Without the removal, a later test
        // that starts from the stored setting would begin in the language chosen here.
        TSettings().remove(QStringLiteral("language"));
        QuestionHook = nullptr;
        EditorTest::TearDown();
    }

    // Every caption of the client area's controls and every menu item's text.
    QStringList EveryText() const
    {
        // The controls are found by walking the tree of children instead of by a list of names, so
        // a control added to the client area later is covered without a change here. The walk is
        // recursive and reaches controls inside group boxes.
        QStringList texts;
        for (const QAbstractButton* b : form->Client->findChildren<QAbstractButton*>())
            texts << b->text();
        for (const QLabel* l : form->Client->findChildren<QLabel*>())
            if (l != form->LblMiniMap)
                texts << l->text();
        for (const QGroupBox* g : form->Client->findChildren<QGroupBox*>())
            texts << g->title();
        CollectMenuTexts(form->menuBar()->actions(), texts);
        // The selection's popup is collected by a call of its own, since the walk above starts
        // from the menu bar's actions.
        CollectMenuTexts(form->PopupSelect->actions(), texts);
        return texts;
    }

    // The messages the user gets for a few mistakes, as the message boxes would show them.
    std::vector<QString> SomeMessages()
    {
        // The test calls this once for each language on the same form; messages left from the
        // first call would otherwise show up in the second result.
        messages.clear();
        std::vector<QString> questions;
        // Questions arrive through this hook and not in messages. Cancel is the answer that leaves
        // the form open at the close question, so the same form can go through these steps again
        // in the other language. The expected lists hold one question, so one asked at an earlier
        // step would fail the comparison.
        QuestionHook = [&](const QString& text) {
            questions.push_back(text);
            return TAnswer::Cancel;
        };
        // Sixteen times the letter x gives a file that exists and can be read but does not carry a
        // stage file's ID, so loading gets as far as the ID check and fails there.
        WriteFile("bad.dat", QByteArray(16, 'x'));
        // The path is set before the handler runs, because the handler asks for a file while it is
        // running.
        Answer(Path("bad.dat"));
        RunHandler([&] { form->BtnDataLoadClick(); }); // not a stage file
        Answer(Path("missing.bmp"));
        RunHandler([&] { form->BtnMapChipLoadClick(); }); // no such file
        form->EditStageWidth->SetText(QStringLiteral("100000"));
        RunHandler([&] { form->BtnChangeSizeClick(); }); // beyond the editor's range
        form->EditStageWidth->SetText(QStringLiteral("2"));
        // If the first call painted 5 here, the second finds 5 and takes 6. With a fixed chip the
        // second click would paint what is already there and change nothing.
        CurMapChip = MapBack[0][0] == 5 ? 6 : 5; // a change whatever the cell held
        Mouse::Click(form->ImgBack, Qt::LeftButton, {8, 8}); // a change, then the close question
        form->close();
        // The hook refers to the local list of questions, which is gone once this method returns,
        // so it has to be taken away first.
        QuestionHook = nullptr;
        // The result is the messages in their order and then the questions. The expected lists
        // rely on this and have the close question last.
        std::vector<QString> all = messages;
        all.insert(all.end(), questions.begin(), questions.end());
        return all;
    }
};

TEST(DesktopLanguage, JapaneseForJapaneseAndTheCLocaleEnglishForTheRest)
{
    // The first three fields are the three arguments of DesktopLanguage, passed in so that the
    // result does not depend on the machine the test runs on.
    struct Case {
        QStringList uiLanguages;
        const char* localeName;
        const char* messages;
        TLanguage expected;
    };
    // The part after the dot in the messages' locale makes no difference: ja_JP.eucJP is as
    // Japanese as ja_JP.UTF-8, and C.UTF-8 counts as C. In the last two rows the interface
    // languages and the locale's name both say English, and still POSIX or an empty messages'
    // locale gives Japanese, so that argument outranks the other two.
    const Case cases[] = {
        {{"ja-JP", "ja"}, "ja_JP", "ja_JP.UTF-8", TLanguage::Japanese},
        {{"ja"}, "ja_JP", "ja_JP.eucJP", TLanguage::Japanese},
        {{"en-US", "en"}, "en_US", "en_US.UTF-8", TLanguage::English},
        {{"de-DE"}, "de_DE", "de_DE.UTF-8", TLanguage::English},
        {{"fr-FR"}, "fr_FR", "fr_FR.UTF-8", TLanguage::English},
        // The first language counts, not any later one.
        {{"en-US", "ja-JP"}, "en_US", "en_US.UTF-8", TLanguage::English},
        {{"ja-JP", "en-US"}, "ja_JP", "ja_JP.UTF-8", TLanguage::Japanese},
        // Scripts and bare environments: the C and POSIX locales, or no locale named at all.
        {{"C"}, "C", "C", TLanguage::Japanese},
        {{"en-US"}, "C", "C.UTF-8", TLanguage::Japanese},
        {{"en-US"}, "en_US", "POSIX", TLanguage::Japanese},
        {{"en-US"}, "en_US", "", TLanguage::Japanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages);
        EXPECT_EQ(DesktopLanguage(c.uiLanguages, QString::fromLatin1(c.localeName), QString::fromLatin1(c.messages)),
            c.expected);
    }
}

TEST(LanguageSetting, OverridesTheDesktopAndIsKept)
{
    // The settings live in a temporary directory, so the user's own are not touched. The directory
    // is declared first and so destroyed last, after QSettings has written out what is pending in
    // its destructor.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
    EXPECT_EQ(LanguageSetting(settings), std::nullopt);
    // With nothing stored the desktop decides, and the desktop differs between machines, so the
    // result is compared with DesktopLanguage() and not with a fixed language.
    EXPECT_EQ(ChosenLanguage(settings), DesktopLanguage());
    // The order matters: Japanese is stored last, which is why the raw value checked after the
    // loop is "ja".
    for (TLanguage language : {TLanguage::English, TLanguage::Japanese}) {
        StoreLanguageSetting(settings, language);
        EXPECT_EQ(LanguageSetting(settings), language);
        EXPECT_EQ(ChosenLanguage(settings), language);
    }
    EXPECT_EQ(settings.value(QStringLiteral("language")).toString(), QStringLiteral("ja"));
    settings.setValue(QStringLiteral("language"), QStringLiteral("xx"));
    EXPECT_EQ(LanguageSetting(settings), std::nullopt); // unknown: the desktop's
}

TEST_F(LanguageTest, JapaneseTextsAreExactlyAsWrittenAndEnglishTranslatesEveryOne)
{
    const std::vector<TText> table = WindowTexts();
    InstallLanguage(TLanguage::Japanese);
    // InstallLanguage is called directly here, not through the form, so the language change may
    // still be waiting in the event queue. It is handled before the captions are read. After
    // ChooseLanguage below, the texts are read with no such pause.
    QCoreApplication::processEvents();
    for (const TText& row : table)
        EXPECT_EQ(row.read(*form), QString::fromUtf8(row.japanese)) << row.name;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ruzev４"));
    EXPECT_TRUE(form->MenuJapanese->isChecked());
    form->ChooseLanguage(TLanguage::English);
    for (const TText& row : table) {
        const QString text = row.read(*form);
        EXPECT_EQ(text, QString::fromUtf8(row.english)) << row.name;
        // This also guards the table itself: a row with the same text in both columns would pass
        // the check above without showing that anything was translated.
        EXPECT_NE(text, QString::fromUtf8(row.japanese)) << row.name;
    }
    EXPECT_TRUE(form->MenuEnglish->isChecked());
    EXPECT_FALSE(form->MenuJapanese->isChecked());

    // A few messages, in each language.
    form->ChooseLanguage(TLanguage::Japanese);
    // The messages come after the table because SomeMessages paints a cell, and that alters texts
    // the table expects in their first state.
    const std::vector<QString> japanese = SomeMessages();
    // The whole list is compared, so an extra, missing or reordered message fails too. The path is
    // put in for %1 here and is the same in both languages; the text around it is what changes.
    const std::vector<QString> expectedJapanese{
        QStringLiteral("ＩＤ認識エラー"),
        QStringLiteral("ファイル %1 は開けません").arg(Path("missing.bmp")),
        QStringLiteral("ステージの大きさが扱える範囲を超えています。"),
        QStringLiteral("ステージは変更されています。保存しますか？"),
    };
    EXPECT_EQ(japanese, expectedJapanese);

    form->ChooseLanguage(TLanguage::English);
    const std::vector<QString> english = SomeMessages();
    const std::vector<QString> expectedEnglish{
        QStringLiteral("Unknown file ID"),
        QStringLiteral("Cannot open file %1").arg(Path("missing.bmp")),
        QStringLiteral("The stage size is beyond what the editor can handle."),
        QStringLiteral("The stage has been changed. Save it?"),
    };
    EXPECT_EQ(english, expectedEnglish);
}

// Alt and a letter open a menu, and a letter in an open menu chooses its item: no two items of a
// menu, nor two menus, may share the letter, in either language.
TEST_F(LanguageTest, NoTwoItemsOfAMenuShareTheirAccessLetter)
{
    // Gives the character after the first "&" in upper case, so "Cu&t" gives T and "ファイル(&F)"
    // gives F. A text without "&", or with it at the very end, gives a null QChar, which the
    // caller skips.
    const auto letter = [](const QString& text) -> QChar {
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
    };
    // The letters taken are kept for one list of actions at a time. The same letter may come back
    // in another menu: in English, S serves "&Save" under File and "&Select" under Tools.
    const auto checkDistinct = [&](const QString& where, const QList<QAction*>& actions) {
        std::map<QChar, QString> taken;
        for (const QAction* action : actions) {
            const QChar key = letter(action->text());
            if (action->isSeparator() || key.isNull())
                continue;
            // emplace leaves an existing entry as it is, so on a clash "at" still points to the
            // earlier item and the failure can name both.
            const auto [at, fresh] = taken.emplace(key, action->text());
            EXPECT_TRUE(fresh) << where.toStdString() << ": " << at->second.toStdString() << " and "
                               << action->text().toStdString();
        }
    };
    for (const TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        form->ChooseLanguage(language);
        checkDistinct(QStringLiteral("the menu bar"), form->menuBar()->actions());
        // The titles and items are fetched after the switch, so they are in the language being
        // checked. The inner call relies on every entry of the menu bar being a menu, since menu()
        // is null for a plain item.
        for (QAction* menu : form->menuBar()->actions())
            checkDistinct(menu->text(), menu->menu()->actions());
    }
}

TEST_F(LanguageTest, InEnglishNoTextOfTheWindowIsLeftInJapanese)
{
    form->ChooseLanguage(TLanguage::English);
    // The recent files' menu is made as it opens.
    emit form->MenuRecent->aboutToShow();
    // Unlike the table of expected texts, this walk needs no upkeep: a caption that was added
    // without a translation shows up here by its script alone.
    for (const QString& text : EveryText()) {
        if (text == QStringLiteral("日本語")) // the language's own name, in its item
            continue;
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
    }
    // And in Japanese the same walk finds the Japanese texts again.
    form->ChooseLanguage(TLanguage::Japanese);
    const QStringList japanese = EveryText();
    // The first text comes from a control and a menu item, the second from the menu bar. Finding
    // them shows that the walk does gather texts, without which the English half would pass on an
    // empty list.
    EXPECT_TRUE(japanese.contains(QStringLiteral("前景編集時に背景網掛け")));
    EXPECT_TRUE(japanese.contains(QStringLiteral("ファイル(&F)")));
}

TEST_F(LanguageTest, SwitchingChangesTheTextsAtOnceAndKeepsTheWork)
{
    // The state is built up before the switch: a changed cell with its step in the history, a
    // zoom, the layer to edit, a tool and a pointer position. The click comes before the zoom, so
    // (20, 20) is still measured at zoom 1.
    Mouse::Click(form->ImgBack, Qt::LeftButton, {20, 20}); // a pen stroke on cell (1, 1)
    form->ZoomInClick();
    form->RadioEdit->SetItemIndex(1);
    form->ChooseTool(1);
    Mouse::Move(form->ImgBack, {40, 56});
    const TChipLayer back = MapBack, fore = MapFore;
    const TZoomLevel zoom = ViewZoomLevel;
    const int32_t viewX = ViewPosX, viewY = ViewPosY;
    // Kept as text so that the numbers in it can be looked for in English and the whole caption
    // compared again after the way back to Japanese.
    const QString pointerJapanese = form->LblMousePosP->Caption();
    // Everything below about "Undo: Pen" rests on the click having made a step of that name, so
    // the test stops here if it has not.
    ASSERT_EQ(form->MenuUndo->text(), QStringLiteral("元に戻す: ペン"));

    // The menu item is triggered as a user would do it, and no events are processed before the
    // checks that follow. The texts and the stored setting therefore have to change within this
    // call.
    form->MenuEnglish->trigger(); // 表示 > 言語 > English
    EXPECT_EQ(InstalledLanguage(), TLanguage::English);
    EXPECT_EQ(TSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(form->MenuUndo->text(), QStringLiteral("Undo: Pen"));
    EXPECT_EQ(form->CheckSpGrid->text(), QStringLiteral("Hatch empty foreground"));
    EXPECT_EQ(form->MenuZoomShown->text(), QStringLiteral("Zoom: 2"));
    // The cell's numbers are taken from the Japanese caption instead of being worked out from the
    // pointer, zoom and scroll position. "(0個目, 0個目)" would give "0" and "0", and the English
    // caption must show the same two in the same order.
    QStringList cell;
    for (const auto& number : QRegularExpression(QStringLiteral("\\d+")).globalMatch(pointerJapanese))
        cell << number.captured();
    // Both entries are indexed next, so a caption with fewer numbers has to end the test here.
    ASSERT_EQ(cell.size(), 2);
    // The blank at the end belongs to the caption once the pointer has moved; the first text of a
    // new form, as the table has it, is without it.
    EXPECT_EQ(form->LblMousePosP->Caption(), QStringLiteral("(col %1, row %2) ").arg(cell[0], cell[1]));
    EXPECT_NE(form->LblMousePosP->Caption(), pointerJapanese);
    EXPECT_EQ(MapBack, back);
    EXPECT_EQ(MapFore, fore);
    EXPECT_EQ(ViewZoomLevel, zoom);
    EXPECT_EQ(ViewPosX, viewX);
    EXPECT_EQ(ViewPosY, viewY);
    EXPECT_EQ(form->RadioEdit->ItemIndex(), 1);
    EXPECT_EQ(form->ToolTable.Chosen(), 1u);
    EXPECT_TRUE(form->Tools[1].menuItem->isChecked());
    EXPECT_TRUE(StageHistory().CanUndo());
    EXPECT_EQ(StageHistory().UndoName(), StepName::Pen); // the history keeps the source text
    // Qt's own event of the change, later, changes nothing more.
    QCoreApplication::processEvents();
    // The texts are made again when that event arrives. The step's name must survive this: a plain
    // "Undo" here would mean that the caption was set without looking at the history.
    EXPECT_EQ(form->MenuUndo->text(), QStringLiteral("Undo: Pen"));

    // The pen stroke is the one step in the history, so undoing it moves the name from the undo
    // item to the redo item. That is why MenuUndo reads plain "元に戻す" further down.
    form->UndoStep();
    EXPECT_EQ(form->MenuRedo->text(), QStringLiteral("Redo: Pen"));
    form->MenuJapanese->trigger();
    EXPECT_EQ(TSettings().value(QStringLiteral("language")).toString(), QStringLiteral("ja"));
    EXPECT_EQ(form->MenuRedo->text(), QStringLiteral("やり直し: ペン"));
    EXPECT_EQ(form->MenuUndo->text(), QStringLiteral("元に戻す"));
    // The pointer has not moved since the caption was kept, so there and back again must give the
    // very same text.
    EXPECT_EQ(form->LblMousePosP->Caption(), pointerJapanese);
    EXPECT_EQ(form->CheckSpGrid->text(), QStringLiteral("前景編集時に背景網掛け"));
}

TEST_F(LanguageTest, QtsOwnButtonsSpeakTheLanguage)
{
    struct Case {
        TLanguage language;
        const char* yes;
        const char* no;
        const char* cancel;
    };
    const Case cases[] = {
        {TLanguage::Japanese, "はい(&Y)", "いいえ(&N)", "キャンセル"},
        {TLanguage::English, "&Yes", "&No", "Cancel"},
    };
    for (const Case& c : cases) {
        InstallLanguage(c.language);
        // A new box is made for each language after it is installed, and it is not shown: the
        // standard buttons have their texts as soon as the box is constructed.
        QMessageBox box(QMessageBox::Question, QStringLiteral("ruzev4"), AskSaveChanges(),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8(c.no));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.cancel));
    }
}

TEST_F(LanguageTest, NoCaptionIsCutOffInEitherLanguage)
{
    form->show();
    // The widths compared below are those of a window really on the screen, so the test stops if
    // the window does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        form->ChooseLanguage(language);
        QCoreApplication::processEvents();
        int checked = 0;
        // For each kind of control, "needed" is the distance from its left edge to the end of the
        // text's ink, including what the style draws before the text. For a check box with an
        // indicator of 13, a spacing of 6 and ink of 80 pixels it is 99, and the control must be
        // at least that wide.
        for (QWidget* control : form->Client->findChildren<QWidget*>()) {
            const QFontMetrics metrics(control->font());
            QStyle* style = control->style();
            int needed = 0;
            QString text;
            if (auto* box = qobject_cast<QCheckBox*>(control)) {
                text = Shown(box->text());
                needed = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) + InkWidth(metrics, text);
            } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                text = Shown(radio->text());
                needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio) + InkWidth(metrics, text);
            } else if (auto* button = qobject_cast<QPushButton*>(control)) {
                text = Shown(button->text());
                // The frame is counted twice, once for each side, because a button's text has a
                // border on its left and on its right.
                needed =
                    InkWidth(metrics, text) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                if (label == form->LblMiniMap) // the mini map is cut off at its edge by design
                    continue;
                // The text is measured as it stands, without Shown: a QLabel without a buddy draws
                // "&" as an ordinary character.
                text = label->text();
                needed = InkWidth(metrics, text);
            } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
                text = group->title();
                // The style decides where a group box's title begins, so it is asked for the
                // title's rectangle through an option filled in the way the box would be drawn,
                // with the frame and the title as its parts.
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.text = text;
                option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                option.lineWidth = 1;
                option.textAlignment = group->alignment();
                const QRect label =
                    style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
                // QRect::right() is the last column inside the rectangle, so one is added to get a
                // width: a title from 8 that is 50 wide has right() 57 and needs 58.
                needed = label.right() + 1;
            } else {
                // Containers and other widgets without a caption of these kinds are neither
                // measured nor counted.
                continue;
            }
            if (text.isEmpty())
                continue;
            ++checked;
            EXPECT_LE(needed, control->width())
                << text.toStdString() << " in " << (language == TLanguage::English ? "English" : "Japanese");
        }
        // The count starts again for each language. It makes sure that captions were really
        // measured, as a walk that found none would pass every comparison.
        EXPECT_GT(checked, 30);
    }
}

// A catalogue's messages: context, source, translation and whether it is marked (unfinished,
// obsolete).
struct TMessage {
    QString context, source, translation;
    bool marked = false;
};

std::vector<TMessage> ReadCatalogue(const QString& path)
{
    // These checks are EXPECT and not ASSERT because an ASSERT cannot be used in a function that
    // returns a value. A file that cannot be opened gives an empty list, which the caller's own
    // ASSERT then stops at.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<TMessage> messages;
    // Holds the latest context name, which the file gives ahead of that context's messages, and is
    // copied into each message as it starts.
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            messages.push_back({context, {}, {}, false});
        else if (xml.name() == u"source" && !messages.empty())
            messages.back().source = xml.readElementText();
        else if (xml.name() == u"translation" && !messages.empty()) {
            // The attribute has to be read first: readElementText moves the reader on to the end
            // of the element, where its attributes are no longer at hand.
            messages.back().marked = xml.attributes().hasAttribute(QStringLiteral("type"));
            messages.back().translation = xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so a malformed file would end the loop quietly
    // with the messages read so far.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

std::set<std::pair<QString, QString>> SourcesOf(const std::vector<TMessage>& messages)
{
    // A text is known by its context and source together, since the same words in two contexts are
    // two messages with their own translations. Entries that agree in both fall together into one.
    std::set<std::pair<QString, QString>> keys;
    for (const TMessage& message : messages)
        keys.insert({message.context, message.source});
    return keys;
}

// The catalogue: every text of the sources is in it, translated, with the same arguments.
TEST(Catalogue, TranslatesEverySourceTextOfTheCode)
{
    const std::vector<TMessage> ours = ReadCatalogue(QStringLiteral(RUZEV4_SOURCE_DIR "/translations/ruzev4_en.ts"));
    // Without this, an empty or unreadable catalogue would pass the loop below with nothing
    // checked.
    ASSERT_GT(ours.size(), 100u);
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    for (const TMessage& message : ours) {
        SCOPED_TRACE(message.source.toStdString());
        EXPECT_FALSE(message.marked) << "unfinished or obsolete";
        EXPECT_FALSE(message.translation.isEmpty());
        // The program's name is taken out first because it keeps its full-width "４" in English
        // too, and HasJapanese would report it.
        EXPECT_FALSE(HasJapanese(Shown(message.translation).remove(QStringLiteral("ruzev４"))));
        QStringList sourceArguments, translatedArguments;
        for (const auto& match : argument.globalMatch(message.source))
            sourceArguments << match.captured();
        for (const auto& match : argument.globalMatch(message.translation))
            translatedArguments << match.captured();
        // A translation may put its arguments in another order, so "%1 ... %2" matches "%2 ...
        // %1". Each occurrence is kept in the lists, so one that is dropped or repeated still
        // fails.
        sourceArguments.sort();
        translatedArguments.sort();
        EXPECT_EQ(sourceArguments, translatedArguments);
    }

    // lupdate over the sources now finds exactly the catalogue's texts.
    QTemporaryDir dir;
    // lupdate writes to a new file in a temporary directory. Given the real catalogue, it would
    // merge the texts into it and alter the sources' own file.
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess lupdate;
    // The directories handed to lupdate are relative names and are found from here. Texts in other
    // directories are not looked for, so a new one with texts to translate has to be added to the
    // list.
    lupdate.setWorkingDirectory(QStringLiteral(RUZEV4_SOURCE_DIR));
    lupdate.start(QStringLiteral(RUZEV4_LUPDATE),
        {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"), QStringLiteral("editor"),
            QStringLiteral("stage"), QStringLiteral("files"), QStringLiteral("platform"), QStringLiteral("render"),
            QStringLiteral("-ts"), fresh});
    // This is false after 120000 ms, which is two minutes, and also when the program could not be
    // started, so the exit code is looked at after a run that ended.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    const auto inCode = SourcesOf(ReadCatalogue(fresh));
    const auto inCatalogue = SourcesOf(ours);
    ASSERT_FALSE(inCode.empty());
    // The sets are compared in both directions, each with its own message: a text new in the code
    // fails here, and one that has left the code but stayed in the catalogue fails in the loop
    // after it. A reworded text fails in both.
    for (const auto& [context, source] : inCode)
        EXPECT_TRUE(inCatalogue.count({context, source}))
            << "not in the catalogue: " << context.toStdString() << " " << source.toStdString();
    for (const auto& [context, source] : inCatalogue)
        EXPECT_TRUE(inCode.count({context, source}))
            << "no longer in the code: " << context.toStdString() << " " << source.toStdString();
}
