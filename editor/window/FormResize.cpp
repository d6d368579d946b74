// Changing the stage size, and inserting or removing a row or column of screens.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "platform/Errors.h"
#include "stage/Stage.h"
#include "stage/StageEdit.h"
#include "stage/StepNames.h"
#include "stage/WorkCost.h"

#include <algorithm>

void TForm1::BtnChangeSizeClick()
{
    // Both texts are converted before anything changes; the width's text is named first.
    const int32_t across = StrToInt(EditStageWidth->Text());
    const int32_t down = StrToInt(EditStageHeight->Text());
    const std::optional<TStageSize> size = StageSizeOfScreens(across, down);
    if (!size) {
        ShowMessage(WindowMessage::StageTooLarge());
        return;
    }
    // The edit boxes keep what the user typed, even when it was raised to two screens.
    const QString typedAcross = EditStageWidth->Text(), typedDown = EditStageHeight->Text();
    TStageLayers replaced;
    if (!ChangeStage(StageResize(size->width, size->height), StepName::Resize, &replaced))
        return;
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

bool TForm1::ChangeStage(const TStageChange& change, const QString& name, TStageLayers* replaced)
{
    TStageLayers built;
    // The work is the larger of the two stages' cells.
    const int64_t cells = std::max(StageCells(), int64_t(ColumnsOf(change.width)) * RowsOf(change.height));
    if (!LongWork.Run(name, cells * WorkCost::ChangeStage, [&] { built = BuildChangedStage(change); }))
        return false;
    PutChangedStage(change, std::move(built), replaced);
    return true;
}

void TForm1::ChangeStageBy(const std::optional<TStageChange>& change, const QString& name)
{
    TStageLayers replaced;
    if (change && ChangeStage(*change, name, &replaced))
        ApplyStage(name, std::move(replaced));
}

void TForm1::BtnAddUpClick()
{
    if (const std::optional<TStageChange> change = ScreenRowAbove())
        ChangeStageBy(change, StepName::AddRow);
    else
        ShowMessage(WindowMessage::StageTooLarge());
}

void TForm1::BtnAddLeftClick()
{
    if (const std::optional<TStageChange> change = ScreenColumnLeft())
        ChangeStageBy(change, StepName::AddColumn);
    else
        ShowMessage(WindowMessage::StageTooLarge());
}

// With less than one screen left to remove, a removal does nothing.
void TForm1::BtnDelUpClick() { ChangeStageBy(ScreenRowRemoved(), StepName::RemoveRow); }
void TForm1::BtnDelLeftClick() { ChangeStageBy(ScreenColumnRemoved(), StepName::RemoveColumn); }
