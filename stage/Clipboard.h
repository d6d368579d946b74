#pragma once
// The selection's clipboard: copy and cut a rectangle of cells of one edit layer, paste it back
// into the layer it came from.
//
// A resize, a removal of screens or a load can leave the selection, or the place of a paste,
// partly or wholly outside the stage. Only the part inside the layers is ever read or written:
// a copy takes the selection cut down to the stage (an empty clipboard when none of it is left),
// a cut empties that part, and a paste leaves out the values that would land beyond the edges.
#include "stage/LayerCell.h"

#include <optional>

// Fills the clipboard (ClipData, ClipWidth, ClipHeight, ClipLayer) with the cells of SelRect in
// the edit layer; hit values are zero-extended. False, changing nothing, without a valid
// selection or when the index names no layer. The selection stays.
bool CopySelection(int layer);

// Copies, then empties the copied cells of the edit layer. The cells it emptied; none without a
// valid selection, and none for cells that were empty already.
TCellChanges CutSelection(int layer);

// Writes the clipboard into layer ClipLayer with its top-left value at (PastePosX, PastePosY);
// the hit layer takes the low 8 bits. The cells whose value it changed; nothing at all while the
// clipboard is empty (ClipWidth or ClipHeight 0 or less), so that there was nothing to paste.
std::optional<TCellChanges> PasteClip();
