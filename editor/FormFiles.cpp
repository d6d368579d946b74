// The data file, the version-3 import and the layout picture, from their buttons.
#include "editor/Form.h"
#include "editor/Messages.h"
#include "files/LayoutPicture.h"
#include "files/StageFile.h"
#include "platform/MemoryStream.h"
#include "stage/Stage.h"

void TForm1::BtnDataSaveClick()
{
    if (!DlgDataSave.Execute())
        return;
    TMemoryStream stream;
    if (!SaveStageData(stream)) {
        ShowMessage(QStringLiteral("ステージが大きすぎてデータファイルに書けません。"));
        return;
    }
    stream.SaveToFile(DlgDataSave.FileName);
}

void TForm1::BtnDataLoadClick()
{
    if (!DlgDataLoad.Execute())
        return;
    TMemoryStream stream;
    stream.LoadFromFile(DlgDataLoad.FileName);
    if (const TLoadResult result = LoadStageData(stream); result != TLoadResult::Ok) {
        ShowMessage(StageFileMessage(result));
        return;
    }
    ShowStageSize();
    MapDraw();
    MiniMapDraw();
}

void TForm1::BtnOldDataLoadClick()
{
    if (!DlgDataLoad.Execute())
        return;
    TMemoryStream stream;
    stream.LoadFromFile(DlgDataLoad.FileName);
    if (const TLoadResult result = ImportV3Data(stream); result != TLoadResult::Ok) {
        ShowMessage(ImportV3Message(result));
        return;
    }
    ShowStageSize();
    MapDraw();
    MiniMapDraw();
}

void TForm1::BtnSaveMapClick()
{
    if (!DlgSaveMap.Execute())
        return;
    TBitmap picture;
    RenderLayoutPicture(picture);
    picture.SaveToFile(DlgSaveMap.FileName);
}
