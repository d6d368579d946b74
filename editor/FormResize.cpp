// Changing the stage size, and inserting or removing a row or column of screens.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "platform/Errors.h"
#include "stage/History.h"
#include "stage/Stage.h"
#include "stage/StageEdit.h"

void TForm1::BtnChangeSizeClick()
{
    // Both texts are converted before anything changes; the width's text is named first.
    const int32_t across = StrToInt(EditStageWidth->Text());
    const int32_t down = StrToInt(EditStageHeight->Text());
    const std::optional<TStageSize> size = StageSizeOfScreens(across, down);
    if (!size) {
        ShowMessage(WindowMessage::StageTooLarge);
        return;
    }
    TStageLayers replaced;
    ChangeStageSize(size->width, size->height, &replaced);
    // The same size keeps every cell: nothing to take back.
    if (replaced.width != StageWidth || replaced.height != StageHeight)
        StageHistory().RecordStage(std::move(replaced));
    // The edit boxes keep what the user typed, even when it was raised to two screens.
    LblStageSize->SetCaption(QStringLiteral("%1 x %2").arg(StageWidth).arg(StageHeight));
    MapDraw();
    MiniMapDraw();
}

void TForm1::BtnAddUpClick()
{
    TStageLayers replaced;
    if (!InsertScreenRowAbove(&replaced)) {
        ShowMessage(WindowMessage::StageTooLarge);
        return;
    }
    StageHistory().RecordStage(std::move(replaced));
    ShowNewStage();
}

void TForm1::BtnAddLeftClick()
{
    TStageLayers replaced;
    if (!InsertScreenColumnLeft(&replaced)) {
        ShowMessage(WindowMessage::StageTooLarge);
        return;
    }
    StageHistory().RecordStage(std::move(replaced));
    ShowNewStage();
}

// With less than one screen left to remove, a removal does nothing.
void TForm1::BtnDelUpClick()
{
    TStageLayers replaced;
    if (!RemoveScreenRowTop(&replaced))
        return;
    StageHistory().RecordStage(std::move(replaced));
    ShowNewStage();
}

void TForm1::BtnDelLeftClick()
{
    TStageLayers replaced;
    if (!RemoveScreenColumnLeft(&replaced))
        return;
    StageHistory().RecordStage(std::move(replaced));
    ShowNewStage();
}
