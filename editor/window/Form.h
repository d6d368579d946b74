#pragma once
// The main window: the menu bar over the client area, every control of the client area as a
// field, every operation as an event handler, and the four drawing methods. The stage and the
// editor state it works on are the module variables of stage/Stage.h.
#include "editor/window/Controls.h"
#include "editor/window/Dialogs.h"
#include "editor/session/FileWatch.h"
#include "editor/session/Language.h"
#include "editor/window/LongWork.h"
#include "editor/window/RulesEditor.h"
#include "editor/session/RecentFiles.h"
#include "editor/session/RecoveryKeeper.h"
#include "editor/tools/ToolTable.h"
#include "files/LoadResult.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "stage/LayerCell.h"
#include "stage/StageEdit.h"
#include "stage/StageLayers.h"
#include "stage/TileRules.h"
#include "stage/ViewZoom.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class TStepKind;
struct TRegionChange;
struct TStageLayers;

class TForm1 : public QMainWindow, public TToolHost, private TRecoveryHost, private TRulesEditorHost {
    // The window's texts are translated in the context "TForm1" (no moc: no Q_OBJECT).
    Q_DECLARE_TR_FUNCTIONS(TForm1)

public:
    TForm1();
    ~TForm1() override;

    // The client area, 845 x 672 pixels at start-up, which every control below lies on.
    TClientArea* Client;

    // Controls, in the order the window creates them.
    TLabel* LblMiniMap;
    TLabel* LblMousePos;
    TLabel* LblChipNum;
    TLabel* LblMousePosP;
    TGroupBox* GroupLayer;
    TCheckBox* CheckFore;
    TCheckBox* CheckHit;
    TCheckBox* CheckBack;
    TCheckBox* CheckGrid;
    TCheckBox* CheckSpGrid;
    TGroupBox* GroupStageSize;
    TLabel* LblStageSize;
    TLabeledEdit* EditStageWidth;
    TLabeledEdit* EditStageHeight;
    TButton* BtnChangeSize;
    TGroupBox* GroupData;
    TButton* BtnDataSave;
    TButton* BtnDataLoad;
    TButton* BtnSaveMap;
    TButton* BtnOldDataLoad;
    TGroupBox* GroupPosition;
    TButton* BtnUp;
    TButton* BtnLeft;
    TButton* BtnRight;
    TButton* BtnDown;
    TScrollBox* ScrollImgBack;
    TImage* ImgBack;
    TGroupBox* GroupHitChip;
    TImage* ImgHitChip;
    TScrollBox* ScrollMapChip;
    TImage* ImgMapChip;
    TButton* BtnMapChipLoad;
    TGroupBox* GroupSpecial;
    TButton* BtnAddUp;
    TButton* BtnAddLeft;
    TButton* BtnDelUp;
    TButton* BtnDelLeft;
    TGroupBox* GroupTool;
    QWidget* ToolBar;
    TToolButton* ToolButton1;
    TToolButton* ToolButton2;
    TRadioGroup* RadioEdit;

    TFileDialog DlgMapChip{TFileDialog::OpenPicture};
    TFileDialog DlgDataLoad{TFileDialog::Open};
    TFileDialog DlgSaveMap{TFileDialog::SavePicture};
    TFileDialog DlgDataSave{TFileDialog::Save};
    TFileDialog DlgRules{TFileDialog::Open};

    TPopupMenu* PopupSelect;
    QAction* Copy1;
    QAction* Cut1;
    QAction* Paste1;
    QAction* N1;
    QAction* Z1;

    // The menu bar's menus and items. The tools' items are in Tools.
    QMenu* MenuFile;
    QMenu* MenuEdit;
    QMenu* MenuView;
    QMenu* MenuTools;
    QMenu* MenuHelp;
    QAction* MenuOpen; // ファイル
    QAction* MenuSave;
    QAction* MenuSaveAs;
    QMenu* MenuRecent;
    QAction* MenuRestore;
    QAction* MenuImport;
    QAction* MenuLoadChips;
    QAction* MenuExportMap;
    QAction* MenuQuit;
    QAction* MenuUndo; // 編集
    QAction* MenuRedo;
    QAction* MenuCut;
    QAction* MenuCopy;
    QAction* MenuCopyAllLayers;
    QAction* MenuPaste;
    QAction* MenuPasteInPlace;
    QAction* MenuDeleteSelection;
    QAction* MenuSelectAll;
    QAction* MenuDeselect;
    QAction* MenuShowBack; // 表示
    QAction* MenuShowFore;
    QAction* MenuShowHit;
    QAction* MenuShowGrid;
    QAction* MenuHatch;
    QAction* MenuHighlightEdit; // the layers not edited faded; off at start
    QAction* MenuZoomIn;
    QAction* MenuZoomOut;
    QAction* MenuZoomOne;
    QAction* MenuZoomWhole;
    QAction* MenuZoomShown; // the zoom level, not an item to choose
    QAction* MenuAutosaveFailed; // shown while snapshots for recovery cannot be written
    QMenu* MenuLanguage; // 言語: the interface's language, kept in the settings
    QAction* MenuJapanese;
    QAction* MenuEnglish;
    QAction* MenuFlipLeftRight; // ツール, after the tools
    QAction* MenuFlipUpDown;
    QAction* MenuRandom; // the stamp's chips one at a time, at random (stage/Stamp.h)
    QAction* MenuLoadRules; // ツール, the auto-tiling rules
    QAction* MenuAutoTile;
    QAction* MenuApplyRules;
    QAction* MenuEditRules;
    QAction* MenuRulesShown; // 表示, under the zoom level: how many rules, hidden without any
    QAction* MenuAbout; // ヘルプ

    // The tools of the stage view (editor/tools/ToolTable.h), and for each, in the table's order,
    // its tool button (none for a tool that has no place in the tool bar) and its item in the
    // ツール menu, which carries its key.
    TToolTable ToolTable{*this};
    struct TToolRow {
        TToolButton* button;
        QAction* menuItem;
    };
    std::vector<TToolRow> Tools;
    // Chooses a tool: its button goes down, its menu item is checked, a paste shown ends, and
    // the tool it replaces ends what it had begun. The view shows what the new one draws over it
    // at its next redraw.
    void ChooseTool(size_t index);

    // The tools' host: the edit layer, the view's redraw and the edit path. A user action's
    // change of the stage, as the operation of stage/ returns it, is recorded as one step under
    // the action's name and redrawn (Tool.h). A whole stage (the stage it replaced): the size,
    // the view and the mini map.
    TLayerId EditLayer() const override;
    void Redraw() override { MapDraw(); }
    void ApplyCells(const QString& step, TCellChanges changes) override;
    void ApplyStrokeCell(const TCellChange& change) override;
    void ApplyStrokeCells(const TCellChanges& changes) override;
    void ApplyRegion(const QString& step, TRegionChange change) override;
    void ApplyStage(const QString& step, TStageLayers replaced);
    bool RunLongWork(const QString& name, int64_t cost, const std::function<void()>& work) override;
    void OpenSelectionMenu(int x, int y) override;
    void ChipChoiceChanged(TPalette palette) override;

    // Auto-tiling (editor/window/FormRules.cpp). The rules in force, empty without any.
    const TTileRules& TileRules() const { return tileRules_; }
    // Puts rules in force; 自動タイル goes on with any rules and off without.
    void UseRules(TTileRules rules);
    // A sheet was loaded from sheetFile: its rules file beside it, or no rules when it has none.
    void UseRulesOfSheet(const QString& sheetFile);
    // Reads a rules file for the sheet in use; a refused file shows its message and leaves the
    // rules in force.
    bool LoadRulesFile(const QString& fileName);
    void LoadRulesClick();
    // ツール > ルールを全体に適用: every cell of the stage, one step, long work on a large stage.
    void ApplyRulesToAllClick();
    // 自動タイル is on and there are rules.
    bool AutoTiling() const;
    // ツール > ルール編集…: the rules window beside this one, on a copy of the rules in force.
    void EditRulesClick();
    // The rules window, once opened (hidden when closed).
    TRulesEditor* RulesEditorWindow() const { return rulesEditor_; }
    // The chip sheet's file, when the sheet in use was loaded from one.
    const QString& SheetFile() const { return sheetFile_; }

    // Commands that may take long run through it: off the window's thread on a large stage,
    // with a progress box and a cancel.
    TLongWork LongWork{this};

    // The stage file that 上書き保存 writes: the one last loaded or saved as a data file (by its
    // buttons, the menu, a drop, the command line or the recent files); empty before any.
    const QString& CurrentFile() const { return currentFile_; }
    // 上書き保存: the current file without a dialog, else as データ出力.
    void SaveCurrentFile();
    // Loads a stage file as "データ入力" does and makes it the current file; false when refused.
    bool OpenStageFile(const QString& fileName, const QString& step);
    void OpenRecentFile(const QString& fileName);
    // The file was changed, replaced or removed by another program: asks (once, when the window
    // is active) whether to load it again.
    void CurrentFileChangedOnDisk();

    // Recovery (editor/Recovery.h). At start-up, before the command line's files: offers the work
    // of the newest editor that ended without saving it. 以前の作業を復元…: every such work kept.
    void OfferRecovery();
    void ChooseSessionToRestore();
    // Restores a dead session's work as a changed stage (one step), with its sheet, file name,
    // view and edit layer; false, changing nothing, when its snapshot can no longer be read.
    bool RestoreSession(size_t index);
    // The keeping of the work while the window runs (editor/RecoveryKeeper.h): its parts that
    // tests and the exit reach.
    const std::vector<TDeadSession>& DeadSessions() const { return recovery_.DeadSessions(); }
    void TakeSnapshot() { recovery_.TakeSnapshot(); }
    void FinishSnapshot() { recovery_.FinishSnapshot(); }
    void SnapshotMayBeWrittenAgain() { recovery_.SnapshotMayBeWrittenAgain(); }
    const TRecoverySession& RecoverySession() const { return recovery_.Session(); }
    // The process ends without the window closing (exit() when the display goes away): the long
    // command running stops and its thread ends, and a snapshot takes the changes none holds.
    void BeforeExit();

    // Every text of the window in the language installed now: the controls' captions, the menus,
    // the popup menu, the dialogs' filters, the title. Run at creation and at every change of the
    // language; it changes no state but the texts.
    void RetranslateUi();
    // 表示 > 言語: installs the language's translators (the window follows through RetranslateUi)
    // and keeps the choice in the settings.
    void ChooseLanguage(TLanguage language);

    // Creation and destruction.
    void FormCreate();
    void FormDestroy();

    // The files named on the command line, once the window is shown: the sheet as
    // "マップチップ読み込み" loads one, then the stage as "データ入力" does, with their checks and
    // message boxes. A sheet that fails leaves the start-up sheet and the stage unread; a stage
    // that fails leaves the start-up stage. Either may be empty.
    void OpenStartupFiles(const QString& stageFile, const QString& sheetFile);

    // Drawing.
    void MapDraw();
    void MiniMapDraw();
    void MapChipLine();
    void HitChipLine();

    // Key preview: every key pressed in the window comes here first. Key is a virtual-key code;
    // a key the handler sets to 0 goes no further.
    void FormKeyDown(uint16_t& Key, TShiftState Shift);

    // The stage's history: take back the last step, or do again the last one taken back, and
    // show the result as the step's own operation does.
    void UndoStep();
    void RedoStep();
    // The history changed: the title and the 編集 menu follow it.
    void HistoryChanged();

    // Visibility boxes and the edit layer.
    void CheckBackClick();
    void CheckForeClick();
    void CheckHitClick();
    void CheckGridClick();
    void CheckSpGridClick();
    void RadioEditClick();

    // Stage size.
    void BtnChangeSizeClick();
    void BtnAddUpClick();
    void BtnAddLeftClick();
    void BtnDelUpClick();
    void BtnDelLeftClick();

    // Files.
    void BtnDataSaveClick();
    void BtnDataLoadClick();
    void BtnSaveMapClick();
    void BtnOldDataLoadClick();

    // View position.
    void BtnUpClick();
    void BtnLeftClick();
    void BtnRightClick();
    void BtnDownClick();

    // The stage view.
    void ImgBackMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgBackMouseMove(TShiftState Shift, int X, int Y);
    void ImgBackMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgBackMouseLeave();

    // Zoom, scrolling and the mini map (editor/FormZoom.cpp). The view keeps its size and place
    // and shows more or fewer cells; the stage point under view point (X, Y) stays under it.
    void ZoomViewTo(TZoomLevel level, int X, int Y);
    // 拡大, 縮小, 等倍, 全体表示: about the view's middle.
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomOneClick();
    void ZoomWholeClick();
    // Ctrl + wheel zooms at the pointer (away from the user: nearer); the wheel scrolls up and
    // down, Shift + wheel left and right, an eighth of the view a notch.
    void ImgBackMouseWheel(int DeltaX, int DeltaY, TShiftState Shift, int X, int Y);
    // Moves the view by view pixels, kept at the stage's edges, and redraws it and the mini map.
    void ScrollViewBy(int DX, int DY);
    // A press or a drag with the left button on the mini map: the screen under the pointer goes
    // to the view's top-left.
    void LblMiniMapMouseDown(int X, int Y);

    // The palettes.
    void ImgHitChipMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgMapChipMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgMapChipMouseMove(TShiftState Shift, int X, int Y);
    void BtnMapChipLoadClick();

    // The selection tool and its menu.
    void GroupToolClick();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();

    // The clipboard from the keys and the 編集 menu, beside the popup menu and sharing its
    // clipboard. Copy, cut, delete and deselect work with the selection tool; a copy also puts the
    // block on the system clipboard. A paste takes the system clipboard's block when it holds one
    // of ours (from any running editor), else our own, and shows it at the pointer to be placed;
    // keepPlace puts it back where it was copied from at once.
    void CopyClick(bool allLayers);
    void CutClick();
    void PasteClick(bool keepPlace);
    void SelectAllClick();
    void DeleteSelectionClick();
    void DeselectClick();
    // The paste's preview takes the stage view until its block is put down or dropped.
    void BeginPastePreview(TClipBlock block);
    void EndPastePreview(bool redraw) override;
    bool PastePreviewShown() const { return ToolTable.Pasting(); }
    const TPasteTool& PasteTool() const { return ToolTable.Paste(); }

protected:
    // Closing over unsaved work asks first whether to save it.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    // A stage file dropped anywhere loads; a picture dropped on the chip palette is the sheet.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void WireEvents();
    void SetTabOrder();
    void CreateMenus();
    // The menus' texts, RetranslateUi's part.
    void RetranslateMenus();
    // The tools' items in the ツール menu and their buttons, from the tools' table.
    void CreateTools(QMenu* menu);
    // The window's own keys after the key preview: runs the menu item whose key was pressed.
    bool RunMenuKey(const QKeyEvent& event);
    void ShowRecentFiles();
    void UpdateTitle();
    // The file the stage was last read from or written to, as `ours` (its identity then).
    void SetCurrentFile(const QString& fileName, const TFileIdentity& ours);
    // The same for a file whose identity then is not known: as it is now.
    void SetCurrentFile(const QString& fileName);
    // Writes the stage to a data file with the checks and messages of "データ出力".
    void SaveStageTo(const QString& fileName);
    // Asks the question of the changed file when one waits and the window is active.
    void AskAboutChangedFile();
    void DropFile(const QString& fileName, bool onPalette);
    // Over unsaved work asks whether to save it first: true once it is saved or may be dropped.
    bool UnsavedWorkMayGo();
    // The same over restored work, before any load (a load can be taken back, but restored work
    // would then be only in the history, and the session that kept it would go).
    bool RestoredWorkMayGo();
    // A new chip sheet, shown in the palette.
    void UseSheet(std::unique_ptr<TBitmap> sheet);
    // The window as the recovery keeper's host.
    QString StageFileToKeep() const override { return currentFile_; }
    int EditLayerToKeep() const override;
    QByteArray RulesToKeep() const override { return tileRulesBytes_; }
    void TellSnapshotFailed(const QString& reason) override;
    void ShowSnapshotsFailing(bool failing) override;
    void RunSnapshotHandler(const std::function<void()>& handler) override;
    // Controls anchored to the right edge keep their distance to it; the view's scroll box widens.
    void AnchorRight();
    // Writes the stage size into the edit boxes (in screens) and the label (in pixels).
    void ShowStageSize();
    // After a new stage size: the boxes and the label, the view, then the mini map.
    void ShowNewStage();
    // After an undo or redo: what the step's own operation redraws; a whole stage also takes back
    // a view that no longer fits, as a size change does.
    void ShowStep(TStepKind kind);
    // Moves the view one screen when allowed, then redraws the view and the mini map; a move
    // that is not allowed does nothing at all.
    void StepView(int32_t& position, int step, bool allowed);
    // Reads the file chosen in DlgDataLoad with one of the two stage readers; on success shows
    // the new size and redraws, else shows the reader's message.
    using TStageReader = std::function<TLoadResult(TMemoryStream&, TStageLayers&)>;
    // Builds the changed stage (off the window's thread when it is large) and puts it in place;
    // false, changing nothing, when the user cancelled.
    bool ChangeStage(const TStageChange& change, const QString& name, TStageLayers* replaced);
    // The same, recorded as one step; nothing when there is no change.
    void ChangeStageBy(const std::optional<TStageChange>& change, const QString& name);
    // The stage reader's part after the dialog: the identity of the file as it was read, nothing
    // when it was rejected. The load is one step named `step`.
    std::optional<TFileIdentity> LoadStageFile(
        const QString& fileName, const TStageReader& read, QString (*message)(TLoadResult), const QString& step);
    // The sheet loader's part after the dialog; false when the sheet was refused (an unreadable
    // file raises the reader's error instead).
    bool LoadMapChipFile(const QString& fileName);
    // The blank 256 x 448 sheet of start-up.
    static std::unique_ptr<TBitmap> StartupSheet();

    QList<QPair<QWidget*, int>> rightAnchored_;
    // Auto-tiling's part in the edit path: the cells the rules and chipHits change after a user's
    // change, applied to the stage; for cells, added to the changes; for a fill, returned.
    void FollowRules(TCellChanges& changes);
    TCellChanges FollowRules(const TRegionChange& change);
    // The menu items follow the rules in force.
    void ShowRules();
    // The rules window's host.
    const TBitmap* SheetPicture() const override;
    const TBitmap* HitChipPicture() const override;
    std::vector<uint16_t> ChosenChips() const override;
    uint8_t ChosenHitValue() const override;
    void PreviewRules(const TTileRules* rules) override;
    void ApplyRulesToStage(const TTileRules& rules) override;
    void RulesSaved(const TTileRules& rules) override;
    QString RulesFileOfSheet() const override;
    // With the rules window open, a Ctrl + right press on the view makes a rule of the cell under
    // it; true when the press was that. Its drag and release are then taken too.
    bool ExampleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    bool exampleHeld_ = false;
    // The preview's part of a redraw: the view's cells as the previewed rules make them, written
    // into the stage; the changes, which the redraw writes back once drawn.
    TCellChanges PreviewShownCells();
    TRulesEditor* rulesEditor_ = nullptr;
    const TTileRules* previewRules_ = nullptr;
    QString sheetFile_;
    TTileRules tileRules_;
    QByteArray tileRulesBytes_; // as a rules file holds them, for the recovery snapshots
    // The window at the screen's scale (editor/window/FormScale.cpp): the controls of the client
    // area at their layout places, remembered once; then placed for the device-pixel ratio now.
    void RememberLayoutPlaces();
    void PlaceAtScreenScale();
    QHash<QWidget*, QRect> layoutPlaces_;
    QSize layoutClientSize_; // the client area's size at the ratio placed for, before the user's resizing
    qreal placedRatio_ = 0;
    // The menu items that the window's keys run (the others' keys are the key preview's own).
    QList<QAction*> keyedItems_;
    // Of those, the items whose keys are the stage size fields' own editing keys there.
    QList<QAction*> fieldKeyItems_;
    // The selection tool is chosen and its selection is valid.
    bool SelectionToolHasSelection() const;
    QString currentFile_;
    TRecentFiles recentFiles_;
    TFileWatch fileWatch_;
    // The window follows the history: the title and the 編集 menu's texts.
    int historyListener_ = 0;
    bool changedFileWaits_ = false;
    // Listens to the history before the window does, and ends with a clean end in the window's
    // destructor, while the window can still show what the end's last snapshot says.
    TRecoveryKeeper recovery_{*this};

    // Space held over the view: a left drag pans it. The view point where the pan began, with the
    // view's place then.
    bool spaceHeld_ = false;
    std::optional<QPoint> panFrom_;
    TViewPlace panPlace_;
    // Part of a wheel turn not yet a whole notch, per direction.
    int wheelRest_[2] = {0, 0};
    // Space pressed or released: the pointer over the view becomes a hand, or its own again.
    void SpaceKey(bool down);
    // The pan's part of the view's mouse; true when the event was the pan's.
    bool PanMouseDown(TMouseButton Button, int X, int Y);
    bool PanMouseMove(int X, int Y);
    bool PanMouseUp(TMouseButton Button);
    // Puts the view at place (kept at the edges), redraws the view and the mini map, and shows
    // the zoom in the menu.
    void ShowViewAt(const TViewPlace& place);
    void ShowZoomLevel();

    // The cell under the pointer shown under the view, once the pointer has been over it.
    std::optional<TCell> pointerCellShown_;
    void ShowPointerCell();

    // The chip where a left drag over the chip palette began (column and row of chips); the block
    // from it to the pointer is the pen's stamp.
    std::optional<TCell> chipBlockAnchor_;
};

// The one main window.
inline TForm1* Form1;
