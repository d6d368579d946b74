#pragma once
// The main window: every control of the editor as a field, every operation as an event handler,
// and the four drawing methods. The stage and the editor state it works on are the module
// variables of stage/Stage.h.
#include "editor/Controls.h"
#include "editor/Dialogs.h"
#include "files/LoadResult.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

enum class TStepKind;

class TForm1 : public QWidget {
public:
    TForm1();
    ~TForm1() override;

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

    TPopupMenu* PopupSelect;
    QAction* Copy1;
    QAction* Cut1;
    QAction* Paste1;
    QAction* N1;
    QAction* Z1;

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closing over unsaved work asks first whether to save it.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void WireEvents();
    void SetTabOrder();
    // Writes the stage size into the edit boxes (in screens) and the label (in pixels).
    void ShowStageSize();
    // After a new stage size: the boxes and the label, the view, then the mini map.
    void ShowNewStage();
    // After an undo or redo: what the step's own operation redraws.
    void ShowStep(TStepKind kind);
    // Moves the view one screen when allowed, then redraws the view and the mini map; a move
    // that is not allowed does nothing at all.
    void StepView(int32_t& position, int step, bool allowed);
    // Reads the file chosen in DlgDataLoad with one of the two stage readers; on success shows
    // the new size and redraws, else shows the reader's message.
    using TStageReader = std::function<TLoadResult(TMemoryStream&)>;
    // The data file's reader with the current sheet's chip count.
    static TLoadResult ReadDataFile(TMemoryStream& stream);
    void LoadStageWith(const TStageReader& read, QString (*message)(TLoadResult));
    // The stage reader's part after the dialog; false when the file was rejected.
    bool LoadStageFile(const QString& fileName, const TStageReader& read, QString (*message)(TLoadResult));
    // The sheet loader's part after the dialog; false when the sheet was refused (an unreadable
    // file raises the reader's error instead).
    bool LoadMapChipFile(const QString& fileName);
    // The blank 256 x 448 sheet of start-up.
    static std::unique_ptr<TBitmap> StartupSheet();
    // The selection tool's part of a press on the stage view, at a cell on the stage.
    void SelectionMouseDown(TMouseButton Button, int column, int row);

    // Controls anchored to the right edge keep their distance to it; the view's scroll box widens.
    QList<QPair<QWidget*, int>> rightAnchored_;
};

// The one main window.
inline TForm1* Form1;
