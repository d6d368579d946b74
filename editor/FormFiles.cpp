// The data file, the version-3 import and the layout picture, from their buttons.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/LayoutPicture.h"
#include "platform/MemoryStream.h"
#include "stage/History.h"
#include "stage/Stage.h"

#include <new>

void TForm1::BtnDataSaveClick()
{
    if (!DlgDataSave.Execute())
        return;
    const uint16_t sheetChips = CurrentSheetChips().value_or(0);
    // The cells the save empties, known before it does, so that it can be taken back.
    std::optional<TCellChanges> emptied;
    try {
        emptied = CellsASaveEmpties(sheetChips);
    } catch (const std::bad_alloc&) {
        // No memory for the record: the save goes on, and the history forgets below.
    }
    TMemoryStream stream;
    if (!SaveStageData(stream, sheetChips)) {
        ShowMessage(WindowMessage::StageTooLargeForDataFile);
        return;
    }
    if (emptied)
        StageHistory().RecordCells(std::move(*emptied));
    else
        StageHistory().Forget();
    stream.SaveToFile(DlgDataSave.FileName);
    StageHistory().MarkSaved();
}

void TForm1::BtnDataLoadClick() { LoadStageWith(ReadDataFile, StageFileMessage); }

TLoadResult TForm1::ReadDataFile(TMemoryStream& stream) { return LoadStageData(stream, CurrentSheetChips()); }

void TForm1::BtnOldDataLoadClick() { LoadStageWith(ImportV3Data, ImportV3Message); }

void TForm1::LoadStageWith(const TStageReader& read, QString (*message)(TLoadResult))
{
    if (DlgDataLoad.Execute())
        LoadStageFile(DlgDataLoad.FileName, read, message);
}

bool TForm1::LoadStageFile(const QString& fileName, const TStageReader& read, QString (*message)(TLoadResult))
{
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    TLoadResult result = TLoadResult::Ok;
    // The stage the load replaces becomes its step, moved aside rather than copied.
    StageHistory().RecordLoad([&] {
        result = read(stream);
        return result == TLoadResult::Ok;
    });
    if (result != TLoadResult::Ok) {
        ShowMessage(message(result));
        return false;
    }
    StageHistory().MarkSaved();
    ShowNewStage();
    return true;
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    ExportLayoutPicture(DlgSaveMap.FileName);
}
