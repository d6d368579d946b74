// The menu bar, the tools' table and the window's keys beside the key preview.
#include "BuildInfo.h"
#include "editor/session/Settings.h"
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "stage/History.h"
#include "stage/Stamp.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// An item that runs a handler of the window, as its button or key would.
QAction* AddItem(QMenu* menu, const QString& text, QKeySequence key, std::function<void()> handler)
{
    QAction* item = menu->addAction(text);
    item->setShortcut(key);
    // The key is shown beside the item; the window runs it (RunMenuKey, or the key preview), so
    // that the key preview sees every key first.
    item->setShortcutContext(Qt::WidgetShortcut);
    // The menu is the connection's context, so the connection ends with it. A click and the
    // trigger() of RunMenuKey both arrive here, so a key runs the same handler as the mouse.
    QObject::connect(item, &QAction::triggered, menu, [handler = std::move(handler)] { RunHandler(handler); });
    return item;
}

// A visibility item kept in step with its box, both ways.
QAction* AddBoxItem(QMenu* menu, QKeySequence key, TCheckBox* box)
{
    QAction* item = AddItem(menu, {}, key, {});
    item->setCheckable(true);
    // The box's state is copied before the two connections exist; from then on they carry only the
    // changes.
    item->setChecked(box->Checked());
    // The pair does not go round in a loop: setChecked on the item sends no triggered, and the box
    // sends toggled only when its state really changes.
    QObject::connect(item, &QAction::triggered, box, [box](bool checked) { box->SetChecked(checked); });
    QObject::connect(box, &QCheckBox::toggled, item, [item](bool checked) { item->setChecked(checked); });
    return item;
}

} // namespace

// Needs the visibility boxes and the two tool buttons to exist already, since the items are
// connected to them here. Every item made through AddItem starts without text, so the menus are
// readable only after RetranslateMenus has run, and undo and redo only after HistoryChanged.
void TForm1::CreateMenus()
{
    // The texts are RetranslateUi's.
    MenuFile = menuBar()->addMenu(QString());
    QMenu* const file = MenuFile;
    MenuOpen = AddItem(file, {}, QKeySequence::Open, [this] { BtnDataLoadClick(); });
    MenuSave = AddItem(file, {}, QKeySequence::Save, [this] { SaveCurrentFile(); });
    MenuSaveAs = AddItem(file, {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { BtnDataSaveClick(); });
    MenuRecent = file->addMenu(QString());
    // The list is built anew at each opening, so files added or removed since the last one need no
    // update of the menu.
    connect(MenuRecent, &QMenu::aboutToShow, this, [this] { ShowRecentFiles(); });
    MenuRestore = AddItem(file, {}, {}, [this] { ChooseSessionToRestore(); });
    file->addSeparator();
    MenuImport = AddItem(file, {}, {}, [this] { BtnOldDataLoadClick(); });
    MenuLoadChips = AddItem(file, {}, {}, [this] { BtnMapChipLoadClick(); });
    MenuExportMap = AddItem(file, {}, {}, [this] { BtnSaveMapClick(); });
    file->addSeparator();
    // Quitting closes the window, so it passes through closeEvent, which asks about unsaved rules
    // and unsaved work and can refuse.
    MenuQuit = AddItem(file, {}, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    // This assigns the list, while the later groups and CreateTools append to it, so it has to
    // stay ahead of them. An item left out still shows its key, but RunMenuKey does not answer it;
    // undo and redo are left out.
    keyedItems_ = {MenuOpen, MenuSave, MenuSaveAs, MenuQuit};

    MenuEdit = menuBar()->addMenu(QString());
    QMenu* const edit = MenuEdit;
    MenuUndo = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoStep(); });
    MenuRedo = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { RedoStep(); });
    // Replaces the single key given by AddItem. The first of the list is the one shown beside the
    // item, so Ctrl+Y stays in front.
    MenuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    MenuCut = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { CutClick(); });
    MenuCopy = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyClick(false); });
    MenuCopyAllLayers = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] { CopyClick(true); });
    MenuPaste = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteClick(false); });
    MenuPasteInPlace = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { PasteClick(true); });
    MenuDeleteSelection = AddItem(edit, {}, Qt::Key_Delete, [this] { DeleteSelectionClick(); });
    edit->addSeparator();
    MenuSelectAll = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { SelectAllClick(); });
    MenuDeselect = AddItem(edit, {}, Qt::Key_Escape, [this] { DeselectClick(); });
    // Keys that also mean something in a text field. RunMenuKey passes them over while a line edit
    // has the focus, so Ctrl+C there copies the field's text and not cells, while Ctrl+S still
    // saves.
    fieldKeyItems_ = {MenuCut, MenuCopy, MenuCopyAllLayers, MenuPaste, MenuPasteInPlace, MenuDeleteSelection,
        MenuSelectAll, MenuDeselect};
    keyedItems_ << fieldKeyItems_;

    MenuView = menuBar()->addMenu(QString());
    QMenu* const view = MenuView;
    // The five box items are not put into keyedItems_, so RunMenuKey does not answer F1 to F5.
    MenuShowBack = AddBoxItem(view, Qt::Key_F1, CheckBack);
    MenuShowFore = AddBoxItem(view, Qt::Key_F2, CheckFore);
    MenuShowHit = AddBoxItem(view, Qt::Key_F3, CheckHit);
    MenuShowGrid = AddBoxItem(view, Qt::Key_F4, CheckGrid);
    MenuHatch = AddBoxItem(view, Qt::Key_F5, CheckSpGrid);
    // A checkable item changes its check before it sends triggered, so the redraw already finds
    // the new state.
    MenuHighlightEdit = AddItem(view, {}, Qt::Key_H, [this] { MapDraw(); });
    MenuHighlightEdit->setCheckable(true);
    view->addSeparator();
    MenuZoomIn = AddItem(view, {}, QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { ZoomInClick(); });
    // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= works without Shift.
    MenuZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)});
    MenuZoomOut = AddItem(view, {}, QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { ZoomOutClick(); });
    MenuZoomOne = AddItem(view, {}, QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ZoomOneClick(); });
    MenuZoomWhole = AddItem(view, {}, QKeySequence(Qt::CTRL | Qt::Key_9), [this] { ZoomWholeClick(); });
    // This and the next two are lines to read, not commands: they are disabled and have no
    // handler. The autosave line is also hidden at the start.
    MenuZoomShown = view->addAction(QString());
    MenuZoomShown->setEnabled(false);
    MenuRulesShown = view->addAction(QString());
    MenuRulesShown->setEnabled(false);
    MenuAutosaveFailed = view->addAction(QString());
    MenuAutosaveFailed->setEnabled(false);
    MenuAutosaveFailed->setVisible(false);
    keyedItems_ << MenuHighlightEdit << MenuZoomIn << MenuZoomOut << MenuZoomOne << MenuZoomWhole;
    view->addSeparator();
    // The language: one of two, shown checked; the choice takes effect at once.
    MenuLanguage = view->addMenu(QString());
    auto* languages = new QActionGroup(MenuLanguage);
    languages->setExclusive(true);
    MenuJapanese = AddItem(MenuLanguage, {}, {}, [this] { ChooseLanguage(TLanguage::Japanese); });
    MenuEnglish = AddItem(MenuLanguage, {}, {}, [this] { ChooseLanguage(TLanguage::English); });
    for (QAction* item : {MenuJapanese, MenuEnglish}) {
        item->setCheckable(true);
        languages->addAction(item);
    }

    MenuTools = menuBar()->addMenu(QString());
    // Appends the tools' keys to keyedItems_, so it has to come after the assignment above.
    CreateTools(MenuTools);

    MenuHelp = menuBar()->addMenu(QString());
    MenuAbout = AddItem(MenuHelp, {}, {}, [this] {
        // The text is put together at each opening, so it follows a change of language. qVersion()
        // gives the Qt the program is running with, which may differ from the one it was built
        // against.
        QMessageBox::about(this, tr("ruzev４ のバージョン情報"),
            tr("ruzev４ %1\n2-D タイルゲームのステージエディタ\n\nQt %2\n\n"
               "ステージファイル: 識別子 4000、幅と高さ（ピクセル）、背景・前景・当たり判定の順に"
               "各セルを行ごとに（リトルエンディアン）")
                .arg(QStringLiteral(RUZEV4_VERSION), QString::fromLatin1(qVersion())));
    });
}

// Can be called again at any time after CreateMenus. The boxes must have their new texts before
// this runs, because the visibility items copy them. Undo and redo are not set here:
// HistoryChanged words them, with the name of the step.
void TForm1::RetranslateMenus()
{
    MenuFile->setTitle(tr("ファイル(&F)"));
    MenuOpen->setText(tr("開く(&O)..."));
    MenuSave->setText(tr("上書き保存(&S)"));
    MenuSaveAs->setText(tr("名前を付けて保存(&A)..."));
    MenuRecent->setTitle(tr("最近使ったファイル(&R)"));
    MenuRestore->setText(tr("以前の作業を復元(&W)..."));
    MenuImport->setText(tr("旧データ取り込み(&I)..."));
    MenuLoadChips->setText(tr("マップチップ読み込み(&M)..."));
    MenuExportMap->setText(tr("見取り図出力(&E)..."));
    MenuQuit->setText(tr("終了(&Q)"));

    MenuEdit->setTitle(tr("編集(&E)"));
    MenuCut->setText(tr("切り取り(&T)"));
    MenuCopy->setText(tr("コピー(&C)"));
    MenuCopyAllLayers->setText(tr("全レイヤーをコピー(&L)"));
    MenuPaste->setText(tr("貼り付け(&P)"));
    MenuPasteInPlace->setText(tr("位置を保って貼り付け(&K)"));
    MenuDeleteSelection->setText(tr("選択範囲を消去(&D)"));
    MenuSelectAll->setText(tr("すべて選択(&A)"));
    MenuDeselect->setText(tr("選択解除(&N)"));

    MenuView->setTitle(tr("表示(&V)"));
    // The visibility items say what their boxes say.
    MenuShowBack->setText(CheckBack->text());
    MenuShowFore->setText(CheckFore->text());
    MenuShowHit->setText(CheckHit->text());
    MenuShowGrid->setText(CheckGrid->text());
    MenuHatch->setText(CheckSpGrid->text());
    MenuHighlightEdit->setText(tr("編集中のレイヤーを強調(&H)"));
    MenuZoomIn->setText(tr("拡大(&I)"));
    MenuZoomOut->setText(tr("縮小(&O)"));
    MenuZoomOne->setText(tr("等倍(&1)"));
    MenuZoomWhole->setText(tr("全体表示(&W)"));
    ShowZoomLevel();
    MenuAutosaveFailed->setText(tr("自動保存: 失敗"));
    MenuLanguage->setTitle(tr("言語"));
    // Each language is named in its own words, whichever language is shown.
    MenuJapanese->setText(QStringLiteral("日本語"));
    MenuEnglish->setText(QStringLiteral("English"));
    (InstalledLanguage() == TLanguage::Japanese ? MenuJapanese : MenuEnglish)->setChecked(true);

    MenuTools->setTitle(tr("ツール(&T)"));
    // The table holds the source texts and they are looked up here, under the context TToolTable,
    // at each call. Tools and ToolTable share one index, which CreateTools sets up.
    for (size_t index = 0; index < ToolTable.Size(); ++index)
        Tools[index].menuItem->setText(QCoreApplication::translate("TToolTable", ToolTable[index].menuText));
    MenuFlipLeftRight->setText(tr("左右反転(&X)"));
    MenuFlipUpDown->setText(tr("上下反転(&Y)"));
    MenuRandom->setText(tr("ランダム(&D)"));
    MenuLoadRules->setText(tr("ルールを読み込む(&O)..."));
    MenuAutoTile->setText(tr("自動タイル(&A)"));
    MenuApplyRules->setText(tr("ルールを全体に適用(&G)"));
    MenuEditRules->setText(tr("ルール編集(&U)..."));
    // The filter contains words to translate, so it is set with the texts; the default extension
    // has none and is set once in CreateTools.
    DlgRules.Filter = tr("ルールファイル (*.rules.json)|*.rules.json");
    ShowRules();

    MenuHelp->setTitle(tr("ヘルプ(&H)"));
    MenuAbout->setText(tr("バージョン情報(&A)"));
}

void TForm1::ChooseLanguage(TLanguage language)
{
    TSettings settings;
    StoreLanguageSetting(settings, language);
    // Has to come before the texts are set: tr() looks a text up when it is called, so the other
    // order would write the old language's words again.
    InstallLanguage(language);
    // Qt tells the window by an event later; the texts change at once.
    RetranslateUi();
}

// Makes one row of Tools for each entry of ToolTable, in the same order, so that an index means
// the same tool in both. The menu items and the buttons each form an exclusive group, and both
// lead to ChooseTool, which brings the other side into line.
void TForm1::CreateTools(QMenu* menu)
{
    auto* buttons = new QButtonGroup(ToolBar);
    buttons->setExclusive(true);
    auto* items = new QActionGroup(menu);
    TToolButton* const toolBar[] = {ToolButton1, ToolButton2};
    for (size_t index = 0; index < ToolTable.Size(); ++index) {
        const TToolEntry& entry = ToolTable[index];
        // The entry's button is a position in toolBar, so it must be 0 or 1 where there is one. A
        // tool without one gets a null button and lives in the menu only.
        TToolButton* button = entry.button ? toolBar[*entry.button] : nullptr;
        QAction* item = AddItem(menu, {}, entry.key, [this, index] { ChooseTool(index); });
        item->setCheckable(true);
        items->addAction(item);
        keyedItems_ << item;
        if (button) {
            buttons->addButton(button);
            // toggled also comes for the button that is released, with down false; only the one
            // pressed chooses its tool.
            connect(button, &QAbstractButton::toggled, this, [this, index](bool down) {
                if (down)
                    ChooseTool(index);
            });
        }
        Tools.push_back({button, item});
    }
    // Only now are all rows in place. The first tool is the one chosen at the start.
    ChooseTool(0);

    // The pen's stamp turned over, or the block of a paste being placed; the view shows it at
    // once under the pointer.
    menu->addSeparator();
    // A paste being placed goes before the stamp. When FlipStamp reports false there is nothing
    // new to show and the redraw is skipped.
    const auto flip = [this](bool leftRight) {
        if (ToolTable.Pasting())
            ToolTable.Paste().Flip(leftRight);
        else if (!FlipStamp(leftRight))
            return;
        MapDraw();
    };
    MenuFlipLeftRight = AddItem(menu, {}, Qt::Key_X, [flip] { flip(true); });
    MenuFlipUpDown = AddItem(menu, {}, Qt::Key_Y, [flip] { flip(false); });
    MenuRandom = AddItem(menu, {}, Qt::Key_D, [this] {
        StampRandom = MenuRandom->isChecked();
        MapDraw(); // the stamp's preview comes or goes
    });
    MenuRandom->setCheckable(true);
    keyedItems_ << MenuFlipLeftRight << MenuFlipUpDown << MenuRandom;

    // Auto-tiling (FormRules.cpp).
    menu->addSeparator();
    MenuLoadRules = AddItem(menu, {}, {}, [this] { LoadRulesClick(); });
    MenuAutoTile = AddItem(menu, {}, {}, [this] { ShowRules(); });
    MenuAutoTile->setCheckable(true);
    MenuApplyRules = AddItem(menu, {}, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ApplyRulesToAllClick(); });
    MenuEditRules = AddItem(menu, {}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { EditRulesClick(); });
    keyedItems_ << MenuApplyRules << MenuEditRules;
    DlgRules.DefaultExt = QStringLiteral("json");
}

// An index without a row is ignored. The first entry of the table must have a button, because the
// button group is reached through Tools[0].
void TForm1::ChooseTool(size_t index)
{
    if (index >= Tools.size())
        return;
    // Done before Choose, while the table still has the old tool.
    EndPastePreview(true);
    ToolTable.Choose(index);
    const TToolRow& row = Tools[index];
    // setChecked sends no triggered, so this does not call ChooseTool again; the exclusive group
    // unchecks the former tool's item.
    row.menuItem->setChecked(true);
    if (row.button) {
        row.button->SetDown(true);
    } else if (QButtonGroup* group = Tools[0].button->group()) {
        // A tool without a button: no button stays down.
        group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for this loop and put back after it. The toggled signals sent here carry false and
        // choose no tool.
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    // The view shows the new tool's frame or preview at its next redraw, as it always has.
}

// Returns true when an item took the key, and false when the key is still free for others. The
// first match in keyedItems_ wins.
bool TForm1::RunMenuKey(const QKeyEvent& event)
{
    // A key typed into the stage size fields is the fields' own, unless Ctrl is held; the
    // clipboard's keys are theirs even with Ctrl.
    const bool inField = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (inField && !(event.modifiers() & Qt::ControlModifier))
        return false;
    // The keypad's mark is removed so that its keys count as the ordinary ones: Ctrl with the
    // keypad's plus becomes Ctrl+Plus, the first key of MenuZoomIn.
    const QKeySequence pressed(event.keyCombination().toCombined() & ~Qt::KeypadModifier);
    // The whole combination must match, so Ctrl+Shift+S does not run the item of Ctrl+S. A
    // disabled item does not use up its key.
    for (QAction* item : keyedItems_)
        if (item->isEnabled() && item->shortcuts().contains(pressed) && !(inField && fieldKeyItems_.contains(item))) {
            item->trigger();
            return true;
        }
    return false;
}

void TForm1::ShowRecentFiles()
{
    // Also deletes the items of the last opening, which the menu owns, and their connections with
    // them.
    MenuRecent->clear();
    const QStringList files = recentFiles_.Files();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        // The digit is the item's access key: 1 to 9 for the first nine files, 0 for the tenth (i
        // = 9, 10 % 10), then 1 again. The path is filled in last, so a percent sign in it is not
        // taken for a place to fill.
        QAction* item =
            MenuRecent->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QDir::toNativeSeparators(file)));
        // The handler keeps its own copy of the name, because opening the file can change the list
        // it came from.
        connect(item, &QAction::triggered, this, [this, file] { RunHandler([&] { OpenRecentFile(file); }); });
    }
    // An empty list still gets one line, disabled, and the clearing item below is disabled too.
    if (files.isEmpty())
        MenuRecent->addAction(tr("（なし）"))->setEnabled(false);
    MenuRecent->addSeparator();
    QAction* clear = MenuRecent->addAction(tr("一覧を消去(&C)"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { recentFiles_.Clear(); });
}
