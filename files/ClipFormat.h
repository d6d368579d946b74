#pragma once
// A clipboard block as the system clipboard carries it between running editors, under the MIME
// type ClipMimeType, and the same block as text for a chat or a script.
//
// The bytes: the identifier "RZ4CELLS", the format's version (1), the layer count (1 or 3), the
// edit layer of a one-layer block, the width and height in cells, the column and row it was
// copied from, the count of values, then the values (each layer column by column, 16 bits each);
// little-endian throughout. The clipboard is outside input: a reader takes only bytes of exactly
// that length, sizes of at most ClipMaxValues values, hit values of 0 to 255, and a place on a
// stage the editor can hold; anything else is refused whole.
#include "stage/Clipboard.h"

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr char ClipMimeType[] = "application/x-ruzev4-cells";
constexpr uint32_t ClipFormatVersion = 1;
// At most 2^20 values (2 MiB): far beyond any block a user copies to paste by hand, and small
// enough that a crafted clipboard cannot make the editor build a large block. The bytes themselves
// are not bounded by it: Qt hands over the clipboard's data whole, whatever its size, and only
// then is a block of more values refused.
constexpr uint32_t ClipMaxValues = uint32_t(1) << 20;
// Blocks with more values than this give no text: nobody pastes that into a chat.
constexpr size_t ClipMaxTextValues = 64 * 1024;

// The block's bytes; nothing for a block with more than ClipMaxValues values or inconsistent sizes.
std::optional<QByteArray> ClipBlockBytes(const TClipBlock& block);

// The block the bytes hold; nothing for bytes that are not exactly one well-formed block.
std::optional<TClipBlock> ReadClipBlock(const QByteArray& bytes);

// The chip numbers as text: a row of cells a line, values separated by tabs, -1 for an empty
// cell; the layers of an all-layer block one after another, a blank line between. Empty for a
// block larger than ClipMaxTextValues.
QString ClipBlockText(const TClipBlock& block);
