#include "files/ImportV3.h"

#include "files/CellBlocks.h"
#include "files/DataFile.h"
#include "stage/Stage.h"

static_assert(ImportV3MaxLength < TMemoryStream::LoadLimit);

QString ImportV3Message(TLoadResult result)
{
    return result == TLoadResult::SizeError ? QStringLiteral("データのサイズがずれています。ver3データではありません。")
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
    {
        const TProgressPart progress(0, 2);
        ForEachCellRowByRow(read.back, [&](uint16_t& chip) { chip = stream.ReadUInt16(); });
    }
    const TProgressPart progress(1, 2);
    ForEachCellRowByRow(read.hit, [&](uint8_t& hit) { hit = stream.ReadUInt8(); });
    stage = std::move(read);
    return TLoadResult::Ok;
}
