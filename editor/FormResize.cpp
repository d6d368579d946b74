// Changing the stage size, and inserting or removing a row or column of screens.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "platform/Errors.h"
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
    // The edit boxes keep what the user typed, even when it was raised to two screens.
    const QString typedAcross = EditStageWidth->Text(), typedDown = EditStageHeight->Text();
    TStageLayers replaced;
    ChangeStageSize(size->width, size->height, &replaced);
    // The same size keeps every cell: nothing to take back.
    if (replaced.width != StageWidth || replaced.height != StageHeight) {
        ApplyStage(StepName::Resize, std::move(replaced));
        EditStageWidth->SetText(typedAcross);
        EditStageHeight->SetText(typedDown);
    } else {
        MapDraw();
        MiniMapDraw();
    }
}

void TForm1::BtnAddUpClick()
{
    TStageLayers replaced;
    if (InsertScreenRowAbove(&replaced))
        ApplyStage(StepName::AddRow, std::move(replaced));
    else
        ShowMessage(WindowMessage::StageTooLarge);
}

void TForm1::BtnAddLeftClick()
{
    TStageLayers replaced;
    if (InsertScreenColumnLeft(&replaced))
        ApplyStage(StepName::AddColumn, std::move(replaced));
    else
        ShowMessage(WindowMessage::StageTooLarge);
}

// With less than one screen left to remove, a removal does nothing.
void TForm1::BtnDelUpClick()
{
    TStageLayers replaced;
    if (RemoveScreenRowTop(&replaced))
        ApplyStage(StepName::RemoveRow, std::move(replaced));
}

void TForm1::BtnDelLeftClick()
{
    TStageLayers replaced;
    if (RemoveScreenColumnLeft(&replaced))
        ApplyStage(StepName::RemoveColumn, std::move(replaced));
}
