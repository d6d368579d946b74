// The data file, the version-3 import and the layout picture, from their buttons.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "files/LayoutPicture.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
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

void TForm1::BtnDataLoadClick()
{
    LoadStageWith([](TMemoryStream& stream) { return LoadStageData(stream, CurrentSheetChips()); }, StageFileMessage);
}

void TForm1::BtnOldDataLoadClick()
{
    LoadStageWith(ImportV3Data, ImportV3Message);
}

void TForm1::LoadStageWith(const std::function<TLoadResult(TMemoryStream&)>& read, QString (*message)(TLoadResult))
{
    if (!DlgDataLoad.Execute())
        return;
    TMemoryStream stream;
    stream.LoadFromFile(DlgDataLoad.FileName);
    if (const TLoadResult result = read(stream); result != TLoadResult::Ok) {
        ShowMessage(message(result));
        return;
    }
    ShowNewStage();
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    TBitmap picture;
    RenderLayoutPicture(picture);
    picture.SaveToFile(DlgSaveMap.FileName);
}
