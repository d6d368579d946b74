// The menu bar, the tools' table and the window's keys beside the key preview.
#include "BuildInfo.h"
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
    QObject::connect(item, &QAction::triggered, menu, [handler = std::move(handler)] { RunHandler(handler); });
    return item;
}

// A visibility item kept in step with its box, both ways.
QAction* AddBoxItem(QMenu* menu, const QString& text, QKeySequence key, TCheckBox* box)
{
    QAction* item = AddItem(menu, text, key, {});
    item->setCheckable(true);
    item->setChecked(box->Checked());
    QObject::connect(item, &QAction::triggered, box, [box](bool checked) { box->SetChecked(checked); });
    QObject::connect(box, &QCheckBox::toggled, item, [item](bool checked) { item->setChecked(checked); });
    return item;
}

} // namespace

void TForm1::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    MenuOpen = AddItem(file, QStringLiteral("開く(&O)..."), QKeySequence::Open, [this] { BtnDataLoadClick(); });
    MenuSave = AddItem(file, QStringLiteral("上書き保存(&S)"), QKeySequence::Save, [this] { SaveCurrentFile(); });
    MenuSaveAs = AddItem(file, QStringLiteral("名前を付けて保存(&A)..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { BtnDataSaveClick(); });
    MenuRecent = file->addMenu(QStringLiteral("最近使ったファイル(&R)"));
    connect(MenuRecent, &QMenu::aboutToShow, this, [this] { ShowRecentFiles(); });
    MenuRestore = AddItem(file, QStringLiteral("以前の作業を復元(&W)..."), {}, [this] { ChooseSessionToRestore(); });
    file->addSeparator();
    MenuImport = AddItem(file, QStringLiteral("旧データ取り込み(&I)..."), {}, [this] { BtnOldDataLoadClick(); });
    MenuLoadChips = AddItem(file, QStringLiteral("マップチップ読み込み(&M)..."), {}, [this] { BtnMapChipLoadClick(); });
    MenuExportMap = AddItem(file, QStringLiteral("見取り図出力(&E)..."), {}, [this] { BtnSaveMapClick(); });
    file->addSeparator();
    MenuQuit = AddItem(file, QStringLiteral("終了(&Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    keyedItems_ = {MenuOpen, MenuSave, MenuSaveAs, MenuQuit};

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    MenuUndo = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoStep(); });
    MenuRedo = AddItem(edit, {}, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { RedoStep(); });
    MenuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    MenuCut = AddItem(edit, QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { CutClick(); });
    MenuCopy =
        AddItem(edit, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyClick(false); });
    MenuCopyAllLayers = AddItem(edit, QStringLiteral("全レイヤーをコピー(&L)"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] { CopyClick(true); });
    MenuPaste = AddItem(
        edit, QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteClick(false); });
    MenuPasteInPlace = AddItem(edit, QStringLiteral("位置を保って貼り付け(&K)"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { PasteClick(true); });
    MenuDeleteSelection =
        AddItem(edit, QStringLiteral("選択範囲を消去(&D)"), Qt::Key_Delete, [this] { DeleteSelectionClick(); });
    edit->addSeparator();
    MenuSelectAll = AddItem(
        edit, QStringLiteral("すべて選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { SelectAllClick(); });
    MenuDeselect = AddItem(edit, QStringLiteral("選択解除(&N)"), Qt::Key_Escape, [this] { DeselectClick(); });
    fieldKeyItems_ = {MenuCut, MenuCopy, MenuCopyAllLayers, MenuPaste, MenuPasteInPlace, MenuDeleteSelection,
        MenuSelectAll, MenuDeselect};
    keyedItems_ << fieldKeyItems_;

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    MenuShowBack = AddBoxItem(view, CheckBack->text(), Qt::Key_F1, CheckBack);
    MenuShowFore = AddBoxItem(view, CheckFore->text(), Qt::Key_F2, CheckFore);
    MenuShowHit = AddBoxItem(view, CheckHit->text(), Qt::Key_F3, CheckHit);
    MenuShowGrid = AddBoxItem(view, CheckGrid->text(), Qt::Key_F4, CheckGrid);
    MenuHatch = AddBoxItem(view, CheckSpGrid->text(), Qt::Key_F5, CheckSpGrid);
    view->addSeparator();
    MenuZoomIn =
        AddItem(view, QStringLiteral("拡大(&I)"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { ZoomInClick(); });
    // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= works without Shift.
    MenuZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)});
    MenuZoomOut =
        AddItem(view, QStringLiteral("縮小(&O)"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { ZoomOutClick(); });
    MenuZoomOne =
        AddItem(view, QStringLiteral("等倍(&1)"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ZoomOneClick(); });
    MenuZoomWhole =
        AddItem(view, QStringLiteral("全体表示(&W)"), QKeySequence(Qt::CTRL | Qt::Key_9), [this] { ZoomWholeClick(); });
    MenuZoomShown = view->addAction(QString());
    MenuZoomShown->setEnabled(false);
    MenuAutosaveFailed = view->addAction(QStringLiteral("自動保存: 失敗"));
    MenuAutosaveFailed->setEnabled(false);
    MenuAutosaveFailed->setVisible(false);
    keyedItems_ << MenuZoomIn << MenuZoomOut << MenuZoomOne << MenuZoomWhole;
    ShowZoomLevel();

    CreateTools(menuBar()->addMenu(QStringLiteral("ツール(&T)")));

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    MenuAbout = AddItem(help, QStringLiteral("バージョン情報(&A)"), {}, [this] {
        QMessageBox::about(this, QStringLiteral("ruzev４ のバージョン情報"),
            QStringLiteral("ruzev４ %1\n2-D タイルゲームのステージエディタ\n\nQt %2\n\n"
                           "ステージファイル: 識別子 4000、幅と高さ（ピクセル）、背景・前景・当たり判定の順に"
                           "各セルを行ごとに（リトルエンディアン）")
                .arg(QStringLiteral(RUZEV4_VERSION), QString::fromLatin1(qVersion())));
    });
}

void TForm1::CreateTools(QMenu* menu)
{
    auto* buttons = new QButtonGroup(ToolBar);
    buttons->setExclusive(true);
    auto* items = new QActionGroup(menu);
    TToolButton* const toolBar[] = {ToolButton1, ToolButton2};
    for (size_t index = 0; index < ToolTable.Size(); ++index) {
        const TToolEntry& entry = ToolTable[index];
        TToolButton* button = entry.button ? toolBar[*entry.button] : nullptr;
        QAction* item = AddItem(menu, entry.menuText, entry.key, [this, index] { ChooseTool(index); });
        item->setCheckable(true);
        items->addAction(item);
        keyedItems_ << item;
        if (button) {
            buttons->addButton(button);
            connect(button, &QAbstractButton::toggled, this, [this, index](bool down) {
                if (down)
                    ChooseTool(index);
            });
        }
        Tools.push_back({button, item});
    }
    ChooseTool(0);

    // The pen's stamp turned over, or the block of a paste being placed; the view shows it at
    // once under the pointer.
    menu->addSeparator();
    const auto flip = [this](bool leftRight) {
        if (ToolTable.Pasting())
            ToolTable.Paste().Flip(leftRight);
        else if (!FlipStamp(leftRight))
            return;
        MapDraw();
    };
    keyedItems_ << AddItem(menu, QStringLiteral("左右反転(&X)"), Qt::Key_X, [flip] { flip(true); })
                << AddItem(menu, QStringLiteral("上下反転(&Y)"), Qt::Key_Y, [flip] { flip(false); });
}

void TForm1::ChooseTool(size_t index)
{
    if (index >= Tools.size())
        return;
    EndPastePreview(true);
    ToolTable.Choose(index);
    const TToolRow& row = Tools[index];
    row.menuItem->setChecked(true);
    if (row.button) {
        row.button->SetDown(true);
    } else if (QButtonGroup* group = Tools[0].button->group()) {
        // A tool without a button: no button stays down.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    // The view shows the new tool's frame or preview at its next redraw, as it always has.
}

bool TForm1::RunMenuKey(const QKeyEvent& event)
{
    // A key typed into the stage size fields is the fields' own, unless Ctrl is held; the
    // clipboard's keys are theirs even with Ctrl.
    const bool inField = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (inField && !(event.modifiers() & Qt::ControlModifier))
        return false;
    const QKeySequence pressed(event.keyCombination().toCombined() & ~Qt::KeypadModifier);
    for (QAction* item : keyedItems_)
        if (item->isEnabled() && item->shortcuts().contains(pressed) && !(inField && fieldKeyItems_.contains(item))) {
            item->trigger();
            return true;
        }
    return false;
}

void TForm1::ShowRecentFiles()
{
    MenuRecent->clear();
    const QStringList files = recentFiles_.Files();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        QAction* item =
            MenuRecent->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(QDir::toNativeSeparators(file)));
        connect(item, &QAction::triggered, this, [this, file] { RunHandler([&] { OpenRecentFile(file); }); });
    }
    if (files.isEmpty())
        MenuRecent->addAction(QStringLiteral("（なし）"))->setEnabled(false);
    MenuRecent->addSeparator();
    QAction* clear = MenuRecent->addAction(QStringLiteral("一覧を消去(&C)"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { recentFiles_.Clear(); });
}
