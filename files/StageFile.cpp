#include "files/StageFile.h"

#include "stage/Stage.h"

namespace {

// 32-bit arithmetic that keeps the low 32 bits, as the format's lengths are computed.
int32_t Mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

uint16_t DropOffSheet(uint16_t chip, uint16_t chipCount)
{
    return chip >= chipCount && chip != ChipNone ? ChipNone : chip;
}

// Cells of a stage, counted without overflow.
int64_t CellCount(int32_t width, int32_t height) { return int64_t(ColumnsOf(width)) * RowsOf(height); }

// A size whose pixel count the format's 32-bit length arithmetic holds. Beyond it the length
// wraps around, and a damaged file of 12 bytes could describe a stage without cells two billion
// pixels tall, whose mini map alone takes seconds on every redraw.
bool PixelsFitTheFormat(int32_t width, int32_t height)
{
    return width >= 0 && height >= 0 && int64_t(width) * height <= INT32_MAX;
}

template <typename Cell, typename Each>
void ForEachCellRowByRow(TLayer<Cell>& layer, Each each)
{
    if (layer.Columns() == 0)
        return;   // millions of empty rows are no work
    for (int32_t y = 0; y < layer.Rows(); ++y)
        for (int32_t x = 0; x < layer.Columns(); ++x)
            each(layer[x][y]);
}

} // namespace

QString StageFileMessage(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Ok: return {};
    case TLoadResult::IdError: return QStringLiteral("ＩＤ認識エラー");
    case TLoadResult::SizeError: return QStringLiteral("サイズがずれています。");
    case TLoadResult::NoSheet: return QStringLiteral("マップチップが読み込まれていません");
    }
    return {};
}

QString ImportV3Message(TLoadResult result)
{
    return result == TLoadResult::SizeError ? QStringLiteral("データのサイズがずれています。ver3データではありません。")
                                            : StageFileMessage(result);
}

int64_t StageFileLength(int32_t width, int32_t height)
{
    return Add32(Mul32(Mul32(width, height) / 256, 5), 12);
}

bool SaveStageData(TMemoryStream& stream)
{
    const int64_t length = StageFileLength(StageWidth, StageHeight);
    // A stage too large for the format's 32-bit length, or of negative size, would write a file
    // that no load accepts.
    if (!PixelsFitTheFormat(StageWidth, StageHeight) || length < 12 + 5 * CellCount(StageWidth, StageHeight))
        return false;
    const uint16_t chipCount = MapChipBmp ? SheetChipCount(*MapChipBmp) : 0;
    // From empty, so that the bytes past the hit block of an odd-sized stage are zero whatever
    // the buffer held before.
    stream.SetSize(0);
    stream.SetSize(length);
    stream.Position = 0;
    stream.WriteInt32(StageFileId);
    stream.WriteInt32(StageWidth);
    stream.WriteInt32(StageHeight);
    for (TChipLayer* layer : {&MapBack, &MapFore})
        ForEachCellRowByRow(*layer, [&](uint16_t& chip) {
            chip = DropOffSheet(chip, chipCount);
            stream.WriteUInt16(chip);
        });
    ForEachCellRowByRow(MapHit, [&](uint8_t& hit) {
        hit = std::min(hit, HitNone);
        stream.WriteUInt8(hit);
    });
    return true;
}

TLoadResult LoadStageData(TMemoryStream& stream)
{
    stream.Position = 0;
    if (stream.Size() < 4 || stream.ReadInt32() != StageFileId)
        return TLoadResult::IdError;
    const int32_t width = stream.ReadInt32(), height = stream.ReadInt32();
    // Beyond the length of the format, a file must really hold every cell of its size: negative
    // sizes, and sizes whose 32-bit length wraps around, are refused the same way.
    if (stream.Size() < 12 || stream.Size() != StageFileLength(width, height) || !PixelsFitTheFormat(width, height) ||
        stream.Size() < 12 + 5 * CellCount(width, height))
        return TLoadResult::SizeError;
    if (!MapChipBmp)
        return TLoadResult::NoSheet;
    ResizeStage(width, height);
    const uint16_t chipCount = SheetChipCount(*MapChipBmp);
    for (TChipLayer* layer : {&MapBack, &MapFore})
        ForEachCellRowByRow(*layer, [&](uint16_t& chip) { chip = DropOffSheet(stream.ReadUInt16(), chipCount); });
    ForEachCellRowByRow(MapHit, [&](uint8_t& hit) { hit = std::min(stream.ReadUInt8(), HitNone); });
    return TLoadResult::Ok;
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
