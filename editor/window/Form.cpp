/*
 * Builds the main window and keeps it in step with the stage: it creates and wires the controls,
 * places them, draws the view and routes keys and mini map presses. The constructor fixes the
 * order, since the texts, the placing and the first drawing use what earlier steps made. Input
 * then comes in through the controls' handlers or through an event filter on the whole
 * application. Drawing reads the stage's shared module variables together with the state of the
 * boxes and menu items. Changes of the history, the language and the window's activation arrive as
 * callbacks or events that refresh the texts or start a question.
 */
#include "editor/window/Form.h"

#include "editor/session/AppFolders.h"
#include "editor/window/Keys.h"
#include "editor/window/Messages.h"
#include "editor/session/Settings.h"
#include "editor/window/ToolIcons.h"
#include "files/DataFile.h"
#include "render/MiniMap.h"
#include "render/StageEdge.h"
#include "render/ZoomedView.h"
#include "stage/EditingState.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StepNames.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The size is in pixels, not points, so that text keeps its proportion to control places that are
// pixels too. The family name is read as UTF-8, which the full-width Japanese names need.
QFont FontOf(const char* family, int pixels)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// The order is binding: handlers need the controls, RetranslateUi writes into both controls and
// menus, and MapDraw, run from FormCreate, reads a menu item's check mark. HistoryChanged runs
// once more at the end because the listener reports only changes made after it was added.
TForm1::TForm1()
{
    setFont(FontOf("ＭＳ Ｐゴシック", 12));
    Client = new TClientArea;
    setCentralWidget(Client);
    CreateControls();
    WireEvents();
    SetTabOrder();
    CreateMenus();
    RetranslateUi(); // the texts before the sizes: the menu bar's height depends on its titles
    RememberLayoutPlaces();
    PlaceAtScreenScale();
    // Set only after the first placing, so that resizes during construction do not move controls
    // that are still being laid out.
    Client->OnResize = [this] { AnchorRight(); };
    setAcceptDrops(true);
    // The filter sits on the application, so it sees the events of every widget, those of other
    // windows included; eventFilter has to compare the watched object itself.
    qApp->installEventFilter(this);
    historyListener_ = StageHistory().Listen([this] { HistoryChanged(); });
    fileWatch_.OnChange = [this] { CurrentFileChangedOnDisk(); };
    FormCreate();
    HistoryChanged();
}

TForm1::~TForm1()
{
    // The listener's lambda holds this window, so it has to go before the window does: a later
    // change of the history would otherwise call into a destroyed object.
    StageHistory().StopListening(historyListener_);
    // A clean end: this editor's snapshot goes with its folder, and restored work the user did
    // not keep goes too. No snapshot job starts from here on, and the one under way ends first.
    recovery_.End();
    qApp->removeEventFilter(this);
    FormDestroy();
}

// The long command is stopped first, so that its thread is no longer at work when the snapshot
// reads the stage.
void TForm1::BeforeExit()
{
    LongWork.StopBeforeExit();
    recovery_.SnapshotBeforeExit();
}

// Places are {left, top, width, height} in unscaled layout pixels, relative to the parent:
// BtnDataLoad at (92, 20) in GroupData at (537, 352) lies at (629, 372) of the client area.
// Captions left empty here are filled by RetranslateUi; those given here, such as arrows and
// numbers, need no translation or are rewritten later.
void TForm1::CreateControls()
{
    QWidget* const client = Client;
    LblMiniMap = new TLabel(client, QStringLiteral("□"), {4, 492, 521, 169});
    LblMousePos = new TLabel(client, QStringLiteral("(0, 0)"), {4, 468, 105, 17});
    LblMousePos->setFont(FontOf("ＭＳ ゴシック", 16));
    LblChipNum = new TLabel(client, QString(), {541, 276, 97, 17});
    LblChipNum->setFont(FontOf("ＭＳ ゴシック", 12));
    LblMousePosP = new TLabel(client, QString(), {116, 468, 177, 17});
    LblMousePosP->setFont(FontOf("ＭＳ ゴシック", 16));

    GroupLayer = new TGroupBox(client, QString(), {665, 448, 176, 105});
    CheckFore = new TCheckBox(GroupLayer, QString(), {12, 32, 125, 17}, false);
    CheckHit = new TCheckBox(GroupLayer, QString(), {12, 48, 145, 17}, false);
    // 125 wide as the boxes below it: at 97 the last pixel of its caption's ink was cut off.
    CheckBack = new TCheckBox(GroupLayer, QString(), {12, 16, 125, 17}, true);
    CheckGrid = new TCheckBox(GroupLayer, QString(), {12, 64, 125, 17}, false);
    CheckSpGrid = new TCheckBox(GroupLayer, QString(), {12, 80, 157, 17}, true);

    GroupStageSize = new TGroupBox(client, QString(), {701, 560, 137, 105});
    LblStageSize = new TLabel(GroupStageSize, QStringLiteral("512 x 448"), {36, 56, 77, 12});
    EditStageWidth = new TLabeledEdit(GroupStageSize, QStringLiteral("2"), QString(), {12, 29, 45, 20});
    EditStageHeight = new TLabeledEdit(GroupStageSize, QStringLiteral("2"), QString(), {76, 29, 49, 20});
    BtnChangeSize = new TButton(GroupStageSize, QString(), {16, 72, 101, 25});

    GroupData = new TGroupBox(client, QString(), {537, 352, 177, 85});
    BtnDataSave = new TButton(GroupData, QString(), {8, 20, 75, 25});
    BtnDataLoad = new TButton(GroupData, QString(), {92, 20, 75, 25});
    BtnSaveMap = new TButton(GroupData, QString(), {8, 52, 75, 25});
    BtnOldDataLoad = new TButton(GroupData, QString(), {92, 52, 75, 25});

    GroupPosition = new TGroupBox(client, QString(), {537, 560, 149, 105});
    BtnUp = new TButton(GroupPosition, QStringLiteral("↑"), {44, 16, 60, 25});
    BtnLeft = new TButton(GroupPosition, QStringLiteral("←"), {12, 44, 60, 25});
    BtnRight = new TButton(GroupPosition, QStringLiteral("→"), {76, 44, 60, 25});
    BtnDown = new TButton(GroupPosition, QStringLiteral("↓"), {44, 72, 60, 25});

    ScrollImgBack = new TScrollBox(client, {4, 4, 522, 457});
    ImgBack = new TImage(ScrollImgBack->Content, {1, 1, 512, 448});
    // Comes after the image is made, because the content is fitted to what lies in it.
    ScrollImgBack->FitContent();

    GroupHitChip = new TGroupBox(client, QString(), {537, 308, 269, 37});
    ImgHitChip = new TImage(GroupHitChip, {4, 16, 256, 16});

    ScrollMapChip = new TScrollBox(client, {533, 8, 297, 261});
    ImgMapChip = new TImage(ScrollMapChip->Content, {0, 1, 256, 2048});
    ScrollMapChip->FitContent();

    BtnMapChipLoad = new TButton(client, QString(), {673, 276, 137, 25});

    GroupSpecial = new TGroupBox(client, QString(), {721, 356, 119, 81});
    BtnAddUp = new TButton(GroupSpecial, QString(), {6, 16, 81, 25});
    BtnAddLeft = new TButton(GroupSpecial, QString(), {6, 48, 81, 25});
    BtnDelUp = new TButton(GroupSpecial, QStringLiteral("×"), {92, 16, 21, 25});
    BtnDelLeft = new TButton(GroupSpecial, QStringLiteral("×"), {92, 48, 21, 25});

    GroupTool = new TGroupBox(client, QString(), {536, 444, 121, 41});
    ToolBar = new TToolBar(GroupTool, {8, 12, 81, 25});
    ToolButton1 = new TToolButton(ToolBar, PenIcon(), {0, 2, 23, 23});
    ToolButton2 = new TToolButton(ToolBar, SelectionIcon(), {23, 2, 23, 23}); // made one group by CreateTools

    RadioEdit = new TRadioGroup(client, QString(), {QString(), QString(), QString()}, {536, 488, 121, 69});
    // The item's index is the layer's number, so the items must stay in the order of TLayerId, as
    // must their captions in RetranslateUi.
    RadioEdit->SetItemIndex(int(TLayerId::Back));

    PopupSelect = new TPopupMenu(this);
}

// Runs after CreateControls has set the boxes and the edit layer, so setting those starting states
// calls no handler. A redraw that early would read menu items that do not exist yet.
void TForm1::WireEvents()
{
    CheckBack->OnClick = [this] { CheckBackClick(); };
    CheckFore->OnClick = [this] { CheckForeClick(); };
    CheckHit->OnClick = [this] { CheckHitClick(); };
    CheckGrid->OnClick = [this] { CheckGridClick(); };
    CheckSpGrid->OnClick = [this] { CheckSpGridClick(); };
    BtnChangeSize->OnClick = [this] { BtnChangeSizeClick(); };
    BtnDataSave->OnClick = [this] { BtnDataSaveClick(); };
    BtnDataLoad->OnClick = [this] { BtnDataLoadClick(); };
    BtnSaveMap->OnClick = [this] { BtnSaveMapClick(); };
    BtnOldDataLoad->OnClick = [this] { BtnOldDataLoadClick(); };
    BtnUp->OnClick = [this] { BtnUpClick(); };
    BtnLeft->OnClick = [this] { BtnLeftClick(); };
    BtnRight->OnClick = [this] { BtnRightClick(); };
    BtnDown->OnClick = [this] { BtnDownClick(); };
    ImgBack->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { ImgBackMouseDown(b, s, x, y); };
    ImgBack->OnMouseMove = [this](TShiftState s, int x, int y) { ImgBackMouseMove(s, x, y); };
    ImgBack->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { ImgBackMouseUp(b, s, x, y); };
    ImgBack->OnMouseLeave = [this] { ImgBackMouseLeave(); };
    ImgBack->OnMouseWheel = [this](int dx, int dy, TShiftState s, int x, int y) { ImgBackMouseWheel(dx, dy, s, x, y); };
    ImgHitChip->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { ImgHitChipMouseDown(b, s, x, y); };
    ImgMapChip->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { ImgMapChipMouseDown(b, s, x, y); };
    ImgMapChip->OnMouseMove = [this](TShiftState s, int x, int y) { ImgMapChipMouseMove(s, x, y); };
    BtnMapChipLoad->OnClick = [this] { BtnMapChipLoadClick(); };
    BtnAddUp->OnClick = [this] { BtnAddUpClick(); };
    BtnAddLeft->OnClick = [this] { BtnAddLeftClick(); };
    BtnDelUp->OnClick = [this] { BtnDelUpClick(); };
    BtnDelLeft->OnClick = [this] { BtnDelLeftClick(); };
    GroupTool->OnClick = [this] { GroupToolClick(); };
    RadioEdit->OnClickItem = [this] { RadioEditClick(); };

    Copy1 = PopupSelect->AddItem(QString(), [this] { Copy1Click(); });
    Cut1 = PopupSelect->AddItem(QString(), [this] { Cut1Click(); });
    Paste1 = PopupSelect->AddItem(QString(), [this] { Paste1Click(); });
    N1 = PopupSelect->AddItem(QStringLiteral("-"), {});
    // Has no handler: choosing it runs no command.
    Z1 = PopupSelect->AddItem(QString(), {});
}

// Safe to run again at any time, as each text is written whole from its source string. It needs
// the controls, the popup menu and the menu bar to exist.
void TForm1::RetranslateUi()
{
    // The caption itself tells the state: one that begins with "$" is a chosen chip's number and
    // stays through a change of language, while the placeholder is translated anew. A translation
    // of the placeholder must therefore not begin with "$", or it would never be replaced again.
    if (!LblChipNum->Caption().startsWith(u'$')) // no chip chosen yet
        LblChipNum->SetCaption(tr("チップ：$0"));
    ShowPointerCell();

    GroupLayer->setTitle(tr("表示対象"));
    CheckFore->setText(tr("前景を表示する"));
    CheckHit->setText(tr("当たり判定を表示する"));
    CheckBack->setText(tr("背景を表示する"));
    CheckGrid->setText(tr("グリッドを表示する"));
    CheckSpGrid->setText(tr("前景編集時に背景網掛け"));

    GroupStageSize->setTitle(tr("ステージの大きさ"));
    EditStageWidth->EditLabel->SetCaption(tr("横画面"));
    EditStageHeight->EditLabel->SetCaption(tr("縦画面"));
    BtnChangeSize->setText(tr("サイズ変更"));

    GroupData->setTitle(tr("データ入出力"));
    BtnDataSave->setText(tr("データ出力"));
    BtnDataLoad->setText(tr("データ入力"));
    BtnSaveMap->setText(tr("見取り図出力"));
    BtnOldDataLoad->setText(tr("旧データ入力"));

    GroupPosition->setTitle(tr("表示位置変更"));
    GroupHitChip->setTitle(tr("当たり判定チップ"));
    BtnMapChipLoad->setText(tr("マップチップ読み込み"));
    GroupSpecial->setTitle(tr("特殊操作"));
    BtnAddUp->setText(tr("上に一行追加"));
    BtnAddLeft->setText(tr("左に一列追加"));
    GroupTool->setTitle(tr("ツール"));
    RadioEdit->setTitle(tr("編集対象"));
    RadioEdit->Items[0]->setText(tr("背景"));
    RadioEdit->Items[1]->setText(tr("前景"));
    RadioEdit->Items[2]->setText(tr("当たり判定"));

    Copy1->setText(tr("コピー(&C)"));
    Cut1->setText(tr("切り取り(&X)"));
    Paste1->setText(tr("貼り付け(&P)"));
    Z1->setText(tr("キャンセル(&Z)"));

    DlgDataLoad.Filter = DlgDataSave.Filter = tr("datファイル(*.dat)|*.dat");
    DlgSaveMap.Filter = tr("ビットマップ (*.bmp)|*.bmp");

    RetranslateMenus();
    HistoryChanged(); // the undo and redo items and the title
}

// The cell is kept as numbers so that the text can be rebuilt in another language without the
// pointer moving. Column 3, row 5 reads "(3個目, 5個目) "; before the pointer has been over the view,
// zeros stand in.
void TForm1::ShowPointerCell()
{
    LblMousePosP->SetCaption(pointerCellShown_
            ? tr("(%1個目, %2個目) ").arg(pointerCellShown_->column).arg(pointerCellShown_->row)
            : tr("(0個目, 0個目)"));
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    // The question waits for the next turn of the event loop, so that no message box opens in the
    // middle of the activation. With the window as the timer's context, the call is dropped if the
    // window goes first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { AskAboutChangedFile(); });
    // Space let go in another window never comes here: the pan's key ends with the activation.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && spaceHeld_)
        SpaceKey(false);
}

void TForm1::SetTabOrder()
{
    const QList<QWidget*> chain{CheckFore, CheckHit, CheckBack, CheckGrid, CheckSpGrid, EditStageWidth, EditStageHeight,
        BtnChangeSize, BtnDataSave, BtnDataLoad, BtnSaveMap, BtnOldDataLoad, BtnUp, BtnLeft, BtnRight, BtnDown,
        ScrollImgBack, ScrollMapChip, BtnMapChipLoad, BtnAddUp, BtnAddLeft, BtnDelUp, BtnDelLeft, ToolButton1,
        ToolButton2, RadioEdit->Items[0], RadioEdit->Items[1], RadioEdit->Items[2]};
    // Links neighbours pair by pair: 28 controls give 27 calls, and the test on i + 1 keeps the
    // last pair inside the list. A new control takes its place in the order by its position in the
    // chain.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TForm1::FormCreate()
{
    InitStartupStage();
    MapDraw();
    MiniMapDraw();
    ImgMapChip->ShowWhite();

    // The hit chips come from the current directory, else from the installed data folder; any
    // failure leaves none, silently.
    HitChipBmp.reset();
    // The first candidate that loads wins and ends the loop; a failing one only moves on to the
    // next.
    for (const QString& file : HitChipCandidates(QCoreApplication::applicationDirPath())) {
        try {
            // Loaded into a local first and handed over only after it has been drawn, so a file
            // that fails halfway never becomes the hit chips in use.
            auto hitChips = std::make_unique<TBitmap>();
            hitChips->LoadFromFile(file);
            // The painter is a temporary that ends with this statement, so it has let go of the
            // canvas before anything else uses it.
            QPainter(&ImgHitChip->Canvas()).drawImage(0, 0, hitChips->ToImage());
            HitChipBmp = std::move(hitChips);
            break;
        } catch (...) {
            HitChipBmp.reset();
        }
    }

    MapChipBmp = StartupSheet();

    const QString folder = DialogStartFolder(QCoreApplication::applicationDirPath());
    for (TFileDialog* dialog : {&DlgDataLoad, &DlgDataSave, &DlgMapChip, &DlgSaveMap})
        dialog->InitialDir = folder;
    DlgDataLoad.DefaultExt = DlgDataSave.DefaultExt = QStringLiteral("dat");
    DlgSaveMap.DefaultExt = QStringLiteral("bmp");
}

std::unique_ptr<TBitmap> TForm1::StartupSheet()
{
    auto sheet = std::make_unique<TBitmap>();
    sheet->SetWidth(256);
    sheet->SetHeight(448);
    return sheet;
}

// The sheet goes first because the stage is read through it. With no sheet named, the stage is
// read with the sheet already in use.
void TForm1::OpenStartupFiles(const QString& stageFile, const QString& sheetFile)
{
    if (!sheetFile.isEmpty()) {
        bool loaded = false;
        // The result starts as false because an unreadable file raises an error instead of
        // returning: the assignment is then never reached and the load counts as failed.
        RunHandler([&] { loaded = LoadMapChipFile(sheetFile); });
        if (!loaded) {
            // The stage is not read through the placeholder sheet, which would drop its chips.
            MapChipBmp = StartupSheet();
            return;
        }
    }
    // Recovery is offered before these files are opened, so the stage may already hold restored
    // work, which a load must not replace without asking.
    if (!stageFile.isEmpty() && RestoredWorkMayGo())
        RunHandler([&] { OpenStageFile(stageFile, StepName::Load); });
}

void TForm1::FormDestroy()
{
    HitChipBmp.reset();
    MapChipBmp.reset();
}

// Renders into a local bitmap and shows it only when complete. The stage is changed for a moment
// while a rules preview is shown, so nothing between the preview and its undoing may leave the
// method or keep what it reads from the stage.
void TForm1::MapDraw()
{
    TBitmap view;
    const TViewOptions options{.show = {CheckBack->Checked(), CheckFore->Checked(), CheckHit->Checked()},
        .showGrid = CheckGrid->Checked(),
        .hatchFore = CheckSpGrid->Checked(),
        .editLayer = EditLayer(),
        .highlightEdit = MenuHighlightEdit->isChecked()};
    // The rules window's preview is drawn from the stage as its rules would make it, which is then
    // put back as it was, last change first.
    const TCellChanges previewed = PreviewShownCells();
    const bool drawn = RenderView(view, options);
    // Undone before the result is tested, so a failed drawing leaves the stage whole too. The
    // reverse order matters when a cell was changed twice: after 1 to 2 and 2 to 3, going
    // backwards writes 2 and then 1, while going forwards would end at 2.
    for (auto change = previewed.rbegin(); change != previewed.rend(); ++change)
        WriteLayerCell(change->layer, change->cell, change->before);
    // The picture shown before stays on the view.
    if (!drawn)
        return;
    // Drawn after the stage is put back, so a tool that looks at cells sees the real ones and not
    // the preview's.
    ToolTable.Current().DrawOver(view);
    ImgBack->ShowImage(ViewImage(view));
}

// The mini map is text: the whole map is one caption, replaced at each call.
void TForm1::MiniMapDraw() { LblMiniMap->SetCaption(MiniMapText()); }

// The boxes count screens and the label pixels. The start-up texts show the relation: 2 by 2
// screens make 512 x 448, so a screen is 256 x 224.
void TForm1::ShowStageSize()
{
    EditStageWidth->SetText(QString::number(StageWidth / ScreenWidth));
    EditStageHeight->SetText(QString::number(StageHeight / ScreenHeight));
    LblStageSize->SetCaption(QStringLiteral("%1 x %2").arg(StageWidth).arg(StageHeight));
}

void TForm1::ShowNewStage()
{
    ShowStageSize();
    MapDraw();
    MiniMapDraw();
}

// Works from the client area's present width and the stored distances, not from the last step, so
// repeated resizing adds up no error. With a distance of 10, widening from 845 to 945 takes the
// right edge from 835 to 935: setRight keeps the left edge and widens, moveRight keeps the width.
// QRect's right edge is left + width - 1, so the distances must be measured from that same edge.
void TForm1::AnchorRight()
{
    for (const auto& [control, distance] : rightAnchored_) {
        QRect g = control->geometry();
        if (control == ScrollImgBack)
            g.setRight(Client->width() - distance); // anchored left and right: it widens
        else
            g.moveRight(Client->width() - distance);
        control->setGeometry(g);
    }
}

// Returning true ends the event here; otherwise it goes on to its control. A key is offered in a
// fixed order, to FormKeyDown, the tool and the menu, and the first to take it keeps it from the
// rest.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the key reaches FormKeyDown first, once, whichever control has the focus,
    // and then goes on to that control as usual.
    if (event->type() == QEvent::KeyPress) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // Qt offers a key that a control ignores to its parents in turn, and each offer passes
        // this filter. Comparing with the focused control lets only the first through, and the
        // window test leaves out keys typed in dialogs and other windows.
        if (watched == target && target->window() == this) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            uint16_t key = VirtualKeyOf(*keyEvent);
            // FormKeyDown reports a key as taken by setting it to 0. The code is kept from before,
            // because a key without a virtual-key code is 0 from the start and must not count as
            // taken.
            const uint16_t pressed = key;
            const TShiftState shift = ShiftStateOf(keyEvent->modifiers());
            RunHandler([&] { FormKeyDown(key, shift); });
            if (pressed != 0 && key == 0)
                return true;
            // Then the tool's own keys (Escape ends a drag), before the menu's.
            bool taken = false;
            RunHandler([&] { taken = ToolTable.Current().KeyPress(*keyEvent); });
            if (taken)
                return true;
            // Then the menu's keys, which the key preview leaves alone.
            if (RunMenuKey(*keyEvent))
                return true;
        }
    }
    // Space over the view: a left drag pans it. The key is the pan's alone then, so that it
    // does not also press the focused button.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (keyEvent && watched == (QApplication::focusWidget() ? QApplication::focusWidget() : this)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key sends repeated presses and releases; only the first press and the real
        // release may start and end the pan.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            const bool down = event->type() == QEvent::KeyPress;
            // A press counts only with the pointer over the view, but a release counts anywhere,
            // so a pan also ends when the pointer has left the view.
            if (!down || ImgBack->rect().contains(ImgBack->mapFromGlobal(QCursor::pos()))) {
                SpaceKey(down);
                return down || spaceHeld_;
            }
        }
    }
    // The mini map answers a press and a drag of the left button.
    if (watched == LblMiniMap && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        auto* mouseEvent = static_cast<QMouseEvent*>(event);
        // Tests the buttons held down and not the one that caused the event, since a move is
        // caused by none. A move without the left button, or a press of another button alone, goes
        // on to the label.
        if (mouseEvent->buttons() & Qt::LeftButton) {
            const QPoint at = mouseEvent->position().toPoint();
            RunHandler([&] { LblMiniMapMouseDown(at.x(), at.y()); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
