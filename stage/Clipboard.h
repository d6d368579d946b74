#pragma once
// The selection's clipboard: copy and cut a rectangle of cells of one edit layer, or of all three,
// and paste it back.
//
// A resize, a removal of screens or a load can leave the selection, or the place of a paste,
// partly or wholly outside the stage. Only the part inside the layers is ever read or written:
// a copy takes the selection cut down to the stage (an empty clipboard when none of it is left),
// a cut empties that part, and a paste leaves out the values that would land beyond the edges.
#include "stage/LayerCell.h"

#include <optional>
#include <vector>

// A block of cells as the clipboard holds it and as it travels between editors: one layer, or
// the background, foreground and hit layers together.
struct TClipBlock {
    int32_t layers = 1; // 1 or LayerCount
    TLayerId layer = TLayerId::Back; // a block of one layer: the layer it was copied from
    int32_t width = 0;
    int32_t height = 0;
    TCell origin; // its top-left cell where it was copied from
    // Layer after layer, each column by column as the layers store their cells; hit values
    // zero-extended.
    std::vector<uint16_t> values;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The layer of the block's k-th layer; a block of every layer holds them in AllLayerIds' order.
    TLayerId LayerAt(int32_t k) const { return layers == 1 ? layer : TLayerId(k); }
    size_t CellsPerLayer() const { return size_t(width) * size_t(height); }
    uint16_t At(int32_t k, int32_t i, int32_t j) const
    {
        return values[size_t(k) * CellsPerLayer() + size_t(i) * size_t(height) + size_t(j)];
    }
    // Left to right or top to bottom, every layer alike, as the pen's stamp turns over.
    void Flip(bool leftRight);
    friend bool operator==(const TClipBlock&, const TClipBlock&) = default;
};

// Beside ClipData, ClipWidth, ClipHeight and ClipLayer: where the clipboard's block was copied
// from, and the block itself when it holds all three layers (ClipData then holds its background).
inline TCell ClipOrigin;
inline std::optional<TClipBlock> ClipAllLayers;

// Fills the clipboard (ClipData, ClipWidth, ClipHeight, ClipLayer) with the cells of SelRect in
// the edit layer; hit values are zero-extended. False, changing nothing, without a valid
// selection or when the id names no layer. The selection stays.
bool CopySelection(TLayerId layer);

// Copies, then empties the copied cells of the edit layer. The cells it emptied; none without a
// valid selection, and none for cells that were empty already.
TCellChanges CutSelection(TLayerId layer);

// Writes the clipboard into layer ClipLayer (all three for a block of all layers) with its
// top-left value at (PastePosX, PastePosY); the hit layer takes the low 8 bits. The cells whose
// value it changed; nothing at all while the clipboard is empty (ClipWidth or ClipHeight 0 or
// less), so that there was nothing to paste.
std::optional<TCellChanges> PasteClip();

// The cells of rect in the edit layer, or in all three layers with allLayers, cut down to the
// stage. Nothing when rect is no valid selection or the id names no layer (allLayers needs
// none); a block of no cells when none of rect lies on the stage.
std::optional<TClipBlock> CopyBlock(const TRect& rect, TLayerId layer, bool allLayers = false);

// The clipboard's contents as a block (empty while the clipboard is), and a block put into it.
TClipBlock ClipboardBlock();
void SetClipboard(TClipBlock block);

// Writes a block with its top-left cell at (column, row), leaving out what lies off the stage.
// The cells whose value changed, gathered before any is written.
TCellChanges PasteBlock(const TClipBlock& block, int64_t column, int64_t row);

// Empties the cells of rect on the stage in the edit layer, or in all three layers. The cells it
// emptied.
TCellChanges EmptyCells(const TRect& rect, TLayerId layer, bool allLayers = false);

// Moves the cells of rect (cut down to the stage) by (dx, dy): the block lands at its new place,
// as much of it as lies on the stage, and the cells it left that it does not cover become empty.
// One record of every cell that changed, each cell once with its first and its last value, so
// that undoing it restores both places.
TCellChanges MoveCells(const TRect& rect, TLayerId layer, bool allLayers, int64_t dx, int64_t dy);
