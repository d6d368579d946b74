#include "files/ImportV3.h"

#include "files/CellBlocks.h"
#include "files/DataFile.h"
#include "stage/Stage.h"

#include <QCoreApplication>

static_assert(ImportV3MaxLength < TMemoryStream::LoadLimit);

QString ImportV3Message(TLoadResult result)
{
    return result == TLoadResult::SizeError
        ? QCoreApplication::translate("ImportV3", "データのサイズがずれています。ver3データではありません。")
        : StageFileMessage(result);
}

TLoadResult ImportV3Data(TMemoryStream& stream)
{
    TStageLayers stage;
    const TLoadResult result = ReadImportV3(stream, stage);
    if (result != TLoadResult::Ok)
        return result;
    stage.SwapWithStage();
    MousePosX = MousePosY = 0;
    PutViewAtScreen(0, 0);
    return result;
}

TLoadResult ReadImportV3(TMemoryStream& stream, TStageLayers& stage)
{
    stream.Position = 0;
    if (stream.Size() > ImportV3MaxLength)
        return TLoadResult::SizeError;
    const int32_t width = stream.ReadInt32(), height = stream.ReadInt32();
    const int64_t expected = Add32(Mul32(Mul32(ColumnsOf(width), RowsOf(height)), 3), 8);
    // A file must really hold every cell of its size: negative sizes, and sizes whose 32-bit
    // length wraps around, are no version-3 data.
    if (stream.Size() < 8 || stream.Size() != expected || width < 0 || height < 0 ||
        stream.Size() < 8 + 3 * CellCount(width, height))
        return TLoadResult::SizeError;
    // A sound file, but of more pixels than a data file can describe: it could never be saved.
    if (!PixelsFitTheFormat(width, height))
        return TLoadResult::TooLarge;
    TStageLayers read = TStageLayers::Emptied(width, height);
    // The format has no foreground: its background, then its hit layer.
    constexpr std::array<TLayerId, 2> FileLayers{TLayerId::Back, TLayerId::Hit};
    for (size_t k = 0; k < FileLayers.size(); ++k) {
        const TProgressPart progress(int(k), int(FileLayers.size()));
        read.Layer(FileLayers[k],
            [&](auto& cells, auto) { ForEachCellRowByRow(cells, [&](auto& cell) { TakeCell(stream, cell); }); });
    }
    stage = std::move(read);
    return TLoadResult::Ok;
}
