/*
 * Packs a block of copied cells into bytes, reads such bytes back, and prints a block as text.
 * ClipBlockBytes and ReadClipBlock mirror each other: eight 32-bit header fields in a fixed order,
 * then the values in the order the block stores them, so a change to one needs the same change in
 * the other. Both refuse by returning nothing, while ClipBlockText gives an empty text.
 */
#include "files/ClipFormat.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr char Identifier[8] = {'R', 'Z', '4', 'C', 'E', 'L', 'L', 'S'};
// Identifier, version, layers, layer, width, height, column, row, value count.
constexpr qsizetype HeaderSize = 8 + 8 * 4;

bool Consistent(const TClipBlock& b)
{
    return (b.layers == 1 || b.layers == LayerCount) && LayerIdOf(int(b.layer)) && b.width > 0 && b.height > 0 &&
        b.origin.column >= 0 && b.origin.row >= 0 && int64_t(b.width) * b.height * b.layers <= int64_t(ClipMaxValues) &&
        b.values.size() == b.CellsPerLayer() * size_t(b.layers);
}

} // namespace

std::optional<QByteArray> ClipBlockBytes(const TClipBlock& block)
{
    if (!Consistent(block))
        return std::nullopt;
    // Two bytes a value after 40 of header: a one-layer block of 3 x 2 cells has 6 values and
    // takes 52 bytes.
    QByteArray bytes(HeaderSize + qsizetype(block.values.size()) * 2, '\0');
    char* out = bytes.data();
    std::memcpy(out, Identifier, sizeof Identifier);
    const uint32_t header[] = {ClipFormatVersion, uint32_t(block.layers), uint32_t(block.layer), uint32_t(block.width),
        uint32_t(block.height), uint32_t(block.origin.column), uint32_t(block.origin.row),
        uint32_t(block.values.size())};
    for (size_t i = 0; i < std::size(header); ++i)
        qToLittleEndian(header[i], out + sizeof Identifier + i * 4);
    for (size_t i = 0; i < block.values.size(); ++i)
        qToLittleEndian(block.values[i], out + HeaderSize + i * 2);
    return bytes;
}

std::optional<TClipBlock> ReadClipBlock(const QByteArray& bytes)
{
    // The length is tested first because the comparison and the header loop below read 40 bytes
    // without asking again.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.constData(), Identifier, sizeof Identifier) != 0)
        return std::nullopt;
    uint32_t header[8];
    for (size_t i = 0; i < std::size(header); ++i)
        header[i] = qFromLittleEndian<uint32_t>(bytes.constData() + sizeof Identifier + i * 4);
    // The names take the fields in the order ClipBlockBytes lists them in its header array.
    const auto [version, layers, layer, width, height, column, row, count] = header;
    // Every field in range before any product is taken, so nothing can overflow.
    if (version != ClipFormatVersion || (layers != 1 && layers != uint32_t(LayerCount)) || !LayerIdOf(layer) ||
        (layers == uint32_t(LayerCount) && layer != uint32_t(TLayerId::Back)) || width == 0 || height == 0 ||
        width > ClipMaxValues || height > ClipMaxValues || column > uint32_t(INT32_MAX) || row > uint32_t(INT32_MAX) ||
        count > ClipMaxValues || uint64_t(width) * height * layers != count ||
        uint64_t(bytes.size()) != uint64_t(HeaderSize) + uint64_t(count) * 2)
        return std::nullopt;
    TClipBlock block;
    block.layers = int32_t(layers);
    block.layer = TLayerId(layer);
    block.width = int32_t(width);
    block.height = int32_t(height);
    block.origin = {int32_t(column), int32_t(row)};
    // The checks above tie count to the sizes and to the length of the bytes, so the loop ends
    // exactly at the last byte.
    block.values.resize(count);
    for (size_t i = 0; i < count; ++i)
        block.values[i] = qFromLittleEndian<uint16_t>(bytes.constData() + HeaderSize + qsizetype(i) * 2);
    // The hit layer holds bytes: a value it cannot hold was never copied from it.
    for (int32_t k = 0; k < block.layers; ++k) {
        if (block.LayerAt(k) != TLayerId::Hit)
            continue;
        // Layers lie one after another: in an all-layer block of 2 x 2 cells, k = 2 starts at
        // value 8.
        const auto first = block.values.begin() + ptrdiff_t(size_t(k) * block.CellsPerLayer());
        if (std::any_of(first, first + ptrdiff_t(block.CellsPerLayer()), [](uint16_t v) { return v > 255; }))
            return std::nullopt;
    }
    return block;
}

QString ClipBlockText(const TClipBlock& block)
{
    QString text;
    if (block.Empty() || block.values.size() > ClipMaxTextValues ||
        block.values.size() != block.CellsPerLayer() * size_t(block.layers))
        return text;
    for (int32_t k = 0; k < block.layers; ++k) {
        // The empty value depends on the layer, so it is looked up once for each.
        const int64_t empty = EmptyValue(block.LayerAt(k));
        if (k > 0)
            text += QLatin1Char('\n');
        // The text runs along rows although the block stores columns, so a value is fetched by its
        // column i and row j.
        for (int32_t j = 0; j < block.height; ++j) {
            for (int32_t i = 0; i < block.width; ++i) {
                const int64_t value = block.At(k, i, j);
                if (i > 0)
                    text += QLatin1Char('\t');
                text += QString::number(value == empty ? -1 : value);
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}
