// make_assets FOLDER: writes HitChip.bmp, SampleChips.bmp and SampleStage.dat into FOLDER.
// The output depends on nothing but this code, so every run writes the same bytes.
#include "assets/Assets.h"
#include "files/DataFile.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"

#include <QDir>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        MakeHitChips().SaveToFile(folder.filePath(HitChipFileName));
        MakeSampleSheet().SaveToFile(folder.filePath(SampleChipsFileName));
        BuildSampleStage();
        TMemoryStream stream;
        if (!SaveStageData(stream, CurrentSheetChips().value_or(0))) {
            std::fprintf(stderr, "make_assets: the sample stage does not fit the data file\n");
            return 1;
        }
        stream.SaveToFile(folder.filePath(SampleStageFileName));
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "make_assets: %s\n", error.Message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
