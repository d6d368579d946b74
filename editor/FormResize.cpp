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
    ChangeStageSize(size->width, size->height);
    // The edit boxes keep what the user typed, even when it was raised to two screens.
    LblStageSize->SetCaption(QStringLiteral("%1 x %2").arg(StageWidth).arg(StageHeight));
    MapDraw();
    MiniMapDraw();
}

void TForm1::BtnAddUpClick()
{
    if (!InsertScreenRowAbove()) {
        ShowMessage(WindowMessage::StageTooLarge);
        return;
    }
    ShowNewStage();
}

void TForm1::BtnAddLeftClick()
{
    if (!InsertScreenColumnLeft()) {
        ShowMessage(WindowMessage::StageTooLarge);
        return;
    }
    ShowNewStage();
}

// With less than one screen left to remove, a removal does nothing.
void TForm1::BtnDelUpClick()
{
    if (!RemoveScreenRowTop())
        return;
    ShowNewStage();
}

void TForm1::BtnDelLeftClick()
{
    if (!RemoveScreenColumnLeft())
        return;
    ShowNewStage();
}
