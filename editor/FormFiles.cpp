// The data file, the version-3 import and the layout picture, from their buttons.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "files/LayoutPicture.h"
#include "platform/MemoryStream.h"
#include "stage/Stage.h"

void TForm1::BtnDataSaveClick()
{
    if (!DlgDataSave.Execute())
        return;
    TMemoryStream stream;
    if (!SaveStageData(stream, CurrentSheetChips().value_or(0))) {
        ShowMessage(QStringLiteral("ステージが大きすぎてデータファイルに書けません。"));
        return;
    }
    stream.SaveToFile(DlgDataSave.FileName);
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
    if (const TLoadResult result = read(stream); result != TLoadResult::Ok) {
        ShowMessage(message(result));
        return false;
    }
    ShowNewStage();
    return true;
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    ExportLayoutPicture(DlgSaveMap.FileName);
}
