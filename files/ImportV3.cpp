#include "files/ImportV3.h"

#include "files/CellBlocks.h"
#include "files/DataFile.h"
#include "stage/Stage.h"

QString ImportV3Message(TLoadResult result)
{
    return result == TLoadResult::SizeError ? QStringLiteral("データのサイズがずれています。ver3データではありません。")
                                            : StageFileMessage(result);
}

TLoadResult ImportV3Data(TMemoryStream& stream)
{
    stream.Position = 0;
    const int32_t width = stream.ReadInt32(), height = stream.ReadInt32();
    const int64_t expected = Add32(Mul32(Mul32(ColumnsOf(width), RowsOf(height)), 3), 8);
    // The same sizes as a data file may hold, so that every imported stage can be saved.
    if (stream.Size() < 8 || stream.Size() != expected || !PixelsFitTheFormat(width, height) ||
        stream.Size() < 8 + 3 * CellCount(width, height))
        return TLoadResult::SizeError;
    ResizeStage(width, height);
    ForEachCellRowByRow(MapBack, [&](uint16_t& chip) { chip = stream.ReadUInt16(); });
    MapFore.Fill(ChipNone);
    ForEachCellRowByRow(MapHit, [&](uint8_t& hit) { hit = stream.ReadUInt8(); });
    MousePosX = MousePosY = 0;
    ViewPosX = ViewPosY = 0;
    return TLoadResult::Ok;
}
