/*
 * Copies, cuts, pastes, empties and moves rectangles of cells, on one layer or on all of them. A
 * TClipBlock carries the values between these steps: CopyBlock fills it from the stage,
 * SetClipboard and ClipboardBlock convert it to and from the clipboard's shared variables, and
 * PasteBlock hands it to WriteBlock. The operations that alter the stage return the changes they
 * made, and MoveCells joins emptying and pasting into one such list.
 */
#include "stage/Clipboard.h"

#include "stage/BlockWrite.h"
#include "stage/Stamp.h"

#include <algorithm>
#include <tuple>

namespace {

// The part of a valid selection that lies on the stage, no wider or taller than the selection
// itself; 0 cells wide or high where none of it does.
TRect OnStage(const TRect& rect)
{
    // On a stage 15 columns wide, columns 10 to 20 become 10 to 15, while 18 to 20 become 18 to
    // 18, a width of 0 rather than a negative one. Left and Top are taken as they are, so callers
    // check SelectionValid first.
    return {rect.Left, rect.Top, std::max(std::min(rect.Right, MapBack.Columns()), rect.Left),
        std::max(std::min(rect.Bottom, MapBack.Rows()), rect.Top)};
}

// Changes are gathered before any cell is written, so that running out of memory for the record
// leaves every cell as it was.
void Apply(const TCellChanges& changes)
{
    for (const TCellChange& change : changes)
        WriteLayerCell(change.layer, change.cell, change.after);
}

bool NamesALayer(TLayerId layer) { return LayerIdOf(int(layer)).has_value(); }

} // namespace

void TClipBlock::Flip(bool leftRight)
{
    if (Empty() || values.size() != CellsPerLayer() * size_t(layers))
        return;
    for (int32_t k = 0; k < layers; ++k)
        FlipBlock(values.data() + size_t(k) * CellsPerLayer(), width, height, leftRight);
}

std::optional<TClipBlock> CopyBlock(const TRect& rect, TLayerId layer, bool allLayers)
{
    if (!SelectionValid(rect) || (!allLayers && !NamesALayer(layer)))
        return std::nullopt;
    const TRect part = OnStage(rect);
    TClipBlock block;
    block.layers = allLayers ? LayerCount : 1;
    block.layer = allLayers ? TLayerId::Back : layer;
    block.width = part.Right - part.Left;
    block.height = part.Bottom - part.Top;
    block.origin = {part.Left, part.Top};
    block.values.reserve(block.CellsPerLayer() * size_t(block.layers));
    for (int32_t k = 0; k < block.layers; ++k)
        StageLayer(block.LayerAt(k), [&](const auto& cells, auto) {
            // Appending whole column pieces puts the cell (c, r) of the k-th layer at k * width *
            // height + (c - Left) * height + (r - Top), the order in which WriteBlock reads it.
            for (int32_t c = part.Left; c < part.Right; ++c)
                block.values.insert(block.values.end(), cells[c] + part.Top, cells[c] + part.Bottom);
        });
    return block;
}

TClipBlock ClipboardBlock()
{
    if (ClipAllLayers)
        return *ClipAllLayers;
    TClipBlock block;
    block.layer = ClipLayer;
    block.origin = ClipOrigin;
    // A size that the clipboard's cells do not have is cut down to them.
    block.width = std::min(ClipWidth, ClipData.Columns());
    block.height = std::min(ClipHeight, ClipData.Rows());
    if (block.Empty())
        return block;
    block.values.reserve(block.CellsPerLayer());
    for (int32_t i = 0; i < block.width; ++i)
        block.values.insert(block.values.end(), ClipData[i], ClipData[i] + block.height);
    return block;
}

void SetClipboard(TClipBlock block)
{
    const int32_t width = std::max(block.width, 0), height = std::max(block.height, 0);
    TChipLayer data(width, height, 0);
    for (int32_t i = 0; i < width && height > 0; ++i)
        std::copy_n(block.values.begin() + ptrdiff_t(size_t(i) * size_t(height)), height, data[i]);
    // The block is moved from only when its layer count is not 1, and after its first layer has
    // been copied into data. Where all stays empty, block.layer and block.origin can therefore
    // still be read below.
    std::optional<TClipBlock> all;
    if (block.layers != 1)
        all = std::move(block);
    // Nothing changes until every allocation is done.
    ClipData.Swap(data);
    ClipWidth = width;
    ClipHeight = height;
    ClipLayer = all ? TLayerId::Back : block.layer;
    ClipOrigin = all ? all->origin : block.origin;
    // A block of one layer resets this to empty; otherwise ClipboardBlock, which looks here first,
    // would go on returning the earlier clip of all layers.
    ClipAllLayers = std::move(all);
}

bool CopySelection(TLayerId layer)
{
    std::optional<TClipBlock> block = CopyBlock(SelRect, layer);
    // Failure leaves the clipboard as it was. A valid selection wholly off the stage is no
    // failure: its block of no cells replaces the clipboard.
    if (!block)
        return false;
    SetClipboard(std::move(*block));
    return true;
}

TCellChanges EmptyCells(const TRect& rect, TLayerId layer, bool allLayers)
{
    TCellChanges changes;
    if (!SelectionValid(rect))
        return changes;
    const TRect part = OnStage(rect);
    for (const TLayerId index : AllLayerIds) {
        if (!allLayers && index != layer)
            continue;
        StageLayer(index, [&](const auto& cells, auto empty) {
            for (int32_t c = part.Left; c < part.Right; ++c)
                for (int32_t r = part.Top; r < part.Bottom; ++r)
                    if (cells[c][r] != empty)
                        changes.push_back({index, {c, r}, cells[c][r], empty});
        });
    }
    Apply(changes);
    return changes;
}

TCellChanges CutSelection(TLayerId layer)
{
    // The copy comes before the emptying, which would erase the values, and if it fails no cell is
    // emptied.
    if (!SelectionValid(SelRect) || !CopySelection(layer))
        return {};
    return EmptyCells(SelRect, layer);
}

TCellChanges PasteBlock(const TClipBlock& block, int64_t column, int64_t row)
{
    // Checked here too, so that a block's count of layers is believed only with its values.
    if (block.Empty() || block.values.size() != block.CellsPerLayer() * size_t(block.layers))
        return {};
    std::vector<TLayerId> layers;
    for (int32_t k = 0; k < block.layers; ++k)
        layers.push_back(block.LayerAt(k));
    return WriteBlock(layers, block.values, block.width, block.height, column, row);
}

std::optional<TCellChanges> PasteClip()
{
    // No value means there was no clip to paste; an empty list means that the paste changed no
    // cell.
    if (ClipWidth <= 0 || ClipHeight <= 0)
        return std::nullopt;
    return PasteBlock(ClipboardBlock(), PastePosX, PastePosY);
}

TCellChanges MoveCells(const TRect& rect, TLayerId layer, bool allLayers, int64_t dx, int64_t dy)
{
    // Copied before the source is emptied, because the target may overlap it.
    const std::optional<TClipBlock> block = CopyBlock(rect, layer, allLayers);
    if (!block || block->Empty() || (dx == 0 && dy == 0))
        return {};
    TCellChanges emptied = EmptyCells(rect, layer, allLayers);
    TCellChanges placed;
    try {
        placed = PasteBlock(*block, int64_t(block->origin.column) + dx, int64_t(block->origin.row) + dy);
        // A cell both emptied and covered again is one change, from its first value to its last.
        const auto key = [](const TCellChange& c) { return std::tie(c.layer, c.cell.column, c.cell.row); };
        const auto byCell = [&](const TCellChange& a, const TCellChange& b) { return key(a) < key(b); };
        std::sort(emptied.begin(), emptied.end(), byCell);
        std::vector<bool> covered(emptied.size());
        for (TCellChange& change : placed) {
            const auto it = std::lower_bound(emptied.begin(), emptied.end(), change, byCell);
            if (it != emptied.end() && key(*it) == key(change)) {
                // The paste saw this cell already emptied, so its recorded old value is not the
                // one from before the move. Moving 5 and 7 in columns 3 and 4 right by one empties
                // both, then writes 5 into column 4: the joined change there is 7 to 5, and column
                // 3 keeps its own change from 5 to empty.
                change.before = it->before;
                covered[size_t(it - emptied.begin())] = true;
            }
        }
        // A cell that got back its first value, as inside an area of equal cells, is no change. It
        // stays marked as covered, so the loop below does not bring its emptying back.
        std::erase_if(placed, [](const TCellChange& c) { return c.before == c.after; });
        placed.reserve(placed.size() + emptied.size());
        for (size_t i = 0; i < emptied.size(); ++i)
            if (!covered[i])
                placed.push_back(emptied[i]);
    } catch (...) {
        // Out of memory for the record: both places as they were.
        for (const TCellChange& change : placed)
            WriteLayerCell(change.layer, change.cell, change.before);
        // This has to run second: where the places overlap, the pasted change may still hold the
        // emptied value as its old one, and the emptied change then puts the first value back.
        for (const TCellChange& change : emptied)
            WriteLayerCell(change.layer, change.cell, change.before);
        throw;
    }
    return placed;
}
