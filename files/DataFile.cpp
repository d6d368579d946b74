#include "files/DataFile.h"

#include "files/CellBlocks.h"
#include "stage/Stage.h"

#include <QCoreApplication>

// The buffer of a load holds at most one byte more than the longest file, enough to refuse it.
static_assert(StageFileMaxLength < TMemoryStream::LoadLimit);

namespace {

// What a save and a load make of a chip and of a hit value.
uint16_t DropOffSheet(uint16_t chip, uint16_t sheetChips)
{
    return chip >= sheetChips && chip != ChipNone ? ChipNone : chip;
}
uint8_t ClampHit(uint8_t hit) { return std::min(hit, HitNone); }

// What a save stores of a cell of each kind of layer, given the sheet's chip count.
uint16_t Saved(uint16_t chip, uint16_t sheetChips) { return DropOffSheet(chip, sheetChips); }
uint8_t Saved(uint8_t hit, uint16_t) { return ClampHit(hit); }

// Gives every cell of the layer the value saved(cell), in the order the cells are stored.
template <typename Cell, typename Saved> void SaveInPlace(TLayer<Cell>& layer, Saved saved)
{
    for (int32_t c = 0; c < layer.Columns(); ++c) {
        Cell* column = layer[c];
        for (int32_t r = 0; r < layer.Rows(); ++r)
            column[r] = saved(column[r]);
    }
}

} // namespace

QString StageFileMessage(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Ok: return {};
    case TLoadResult::IdError: return QCoreApplication::translate("DataFile", "ＩＤ認識エラー");
    case TLoadResult::SizeError: return QCoreApplication::translate("DataFile", "サイズがずれています。");
    case TLoadResult::NoSheet: return QCoreApplication::translate("DataFile", "マップチップが読み込まれていません");
    case TLoadResult::TooLarge:
        return QCoreApplication::translate("DataFile", "ステージが大きすぎてこのエディタでは扱えません。");
    }
    return {};
}

int64_t StageFileLength(int32_t width, int32_t height) { return Add32(Mul32(Mul32(width, height) / 256, 5), 12); }

bool WriteStageData(TMemoryStream& stream, const TStageRef& stage, std::optional<uint16_t> sheetChips)
{
    const int32_t width = stage.width, height = stage.height;
    const int64_t length = StageFileLength(width, height);
    const auto ofTheSize = [&](const auto& layer) {
        return layer.Columns() == ColumnsOf(width) && layer.Rows() == RowsOf(height);
    };
    // A stage too large for the format's 32-bit length, or of negative size, would write a file
    // that no load accepts, and layers of another size a file whose cells are not its size's.
    bool layersOfTheSize = true;
    for (const TLayerId id : AllLayerIds)
        stage.Layer(id, [&](const auto& cells, auto) { layersOfTheSize = layersOfTheSize && ofTheSize(cells); });
    if (!PixelsFitTheFormat(width, height) || length < 12 + 5 * CellCount(width, height) || !layersOfTheSize)
        return false;
    // From empty, so that the bytes past the hit block of an odd-sized stage are zero whatever
    // the buffer held before.
    stream.SetSize(0);
    stream.SetSize(length);
    stream.Position = 0;
    stream.WriteInt32(StageFileId);
    stream.WriteInt32(width);
    stream.WriteInt32(height);
    // The layers one after the other, in the order of their ids.
    for (const TLayerId id : AllLayerIds) {
        const TProgressPart progress(int(id), LayerCount);
        stage.Layer(id, [&](const auto& cells, auto) {
            ForEachCellRowByRow(
                cells, [&](auto value) { PutCell(stream, sheetChips ? Saved(value, *sheetChips) : value); });
        });
    }
    return true;
}

bool SaveStageData(TMemoryStream& stream, uint16_t sheetChips)
{
    if (!WriteStageData(stream, TStageRef::OfStage(), sheetChips))
        return false;
    EmptyWhatASaveEmpties(sheetChips);
    return true;
}

void EmptyWhatASaveEmpties(uint16_t sheetChips)
{
    for (const TLayerId id : AllLayerIds)
        StageLayer(
            id, [&](auto& cells, auto) { SaveInPlace(cells, [&](auto value) { return Saved(value, sheetChips); }); });
}

TCellChanges CellsASaveEmpties(uint16_t sheetChips)
{
    TCellChanges changes;
    for (const TLayerId id : AllLayerIds)
        StageLayer(id, [&](const auto& cells, auto empty) {
            using Cell = decltype(empty);
            for (int32_t c = 0; c < cells.Columns(); ++c)
                for (int32_t r = 0; r < cells.Rows(); ++r)
                    if (const Cell value = cells[c][r], after = Saved(value, sheetChips); after != value)
                        changes.push_back({id, {c, r}, value, after});
        });
    return changes;
}

TLoadResult LoadStageData(TMemoryStream& stream, std::optional<uint16_t> sheetChips)
{
    TStageLayers stage;
    const TLoadResult result = ReadStageData(stream, sheetChips, stage);
    if (result == TLoadResult::Ok)
        stage.SwapWithStage();
    return result;
}

TLoadResult ReadStageData(TMemoryStream& stream, std::optional<uint16_t> sheetChips, TStageLayers& stage)
{
    stream.Position = 0;
    // Longer than any data file: its identifier does not matter.
    if (stream.Size() > StageFileMaxLength)
        return TLoadResult::SizeError;
    if (stream.Size() < 4 || stream.ReadInt32() != StageFileId)
        return TLoadResult::IdError;
    const int32_t width = stream.ReadInt32(), height = stream.ReadInt32();
    // Beyond the length of the format, a file must really hold every cell of its size: negative
    // sizes, and sizes whose 32-bit length wraps around, are refused the same way.
    if (stream.Size() < 12 || stream.Size() != StageFileLength(width, height) || !PixelsFitTheFormat(width, height) ||
        stream.Size() < 12 + 5 * CellCount(width, height))
        return TLoadResult::SizeError;
    if (!sheetChips)
        return TLoadResult::NoSheet;
    TStageLayers read = TStageLayers::Emptied(width, height);
    for (const TLayerId id : AllLayerIds) {
        const TProgressPart progress(int(id), LayerCount);
        read.Layer(id, [&](auto& cells, auto) {
            ForEachCellRowByRow(cells, [&](auto& cell) {
                TakeCell(stream, cell);
                cell = Saved(cell, *sheetChips);
            });
        });
    }
    stage = std::move(read);
    return TLoadResult::Ok;
}
