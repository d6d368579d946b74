#include "stage/Clipboard.h"

#include <algorithm>

namespace {

// The part of a valid selection that lies on a layer, no wider or taller than the selection
// itself; 0 cells wide or high where none of it does.
template <typename Layer> TRect SelectionOn(const Layer& layer)
{
    return {SelRect.Left, SelRect.Top, std::max(std::min(SelRect.Right, layer.Columns()), SelRect.Left),
        std::max(std::min(SelRect.Bottom, layer.Rows()), SelRect.Top)};
}

// Changes are gathered before any cell is written, so that running out of memory for the record
// leaves every cell as it was.
void Apply(const TCellChanges& changes)
{
    for (const TCellChange& change : changes)
        WriteLayerCell(change.layer, change.cell, change.after);
}

} // namespace

bool CopySelection(int layer)
{
    if (!SelectionValid(SelRect))
        return false;
    bool copied = false;
    WithEditLayer(layer, [&](const auto& cells, auto) {
        const TRect part = SelectionOn(cells);
        const int32_t width = part.Right - part.Left, height = part.Bottom - part.Top;
        TChipLayer clip(width, height, 0);
        for (int32_t i = 0; i < width; ++i)
            for (int32_t j = 0; j < height; ++j)
                clip[i][j] = cells[part.Left + i][part.Top + j]; // hit values zero-extended
        ClipData.Swap(clip);
        ClipWidth = width;
        ClipHeight = height;
        ClipLayer = layer;
        copied = true;
    });
    return copied;
}

TCellChanges CutSelection(int layer)
{
    TCellChanges changes;
    if (!SelectionValid(SelRect))
        return changes;
    WithEditLayer(layer, [&](const auto& cells, auto empty) {
        const TRect part = SelectionOn(cells);
        for (int32_t c = part.Left; c < part.Right; ++c)
            for (int32_t r = part.Top; r < part.Bottom; ++r)
                if (cells[c][r] != empty)
                    changes.push_back({layer, {c, r}, cells[c][r], empty});
    });
    if (!CopySelection(layer))
        return {};
    Apply(changes);
    return changes;
}

std::optional<TCellChanges> PasteClip()
{
    if (ClipWidth <= 0 || ClipHeight <= 0)
        return std::nullopt;
    const int32_t width = std::min(ClipWidth, ClipData.Columns()), height = std::min(ClipHeight, ClipData.Rows());
    TCellChanges changes;
    WithEditLayer(ClipLayer, [&](const auto& cells, auto empty) {
        using Cell = decltype(empty);
        for (int32_t i = 0; i < width; ++i)
            for (int32_t j = 0; j < height; ++j) {
                const int64_t c = int64_t(PastePosX) + i, r = int64_t(PastePosY) + j;
                if (!cells.Contains(c, r))
                    continue;
                const Cell value = Cell(ClipData[i][j]); // the low 8 bits into the hit layer
                const Cell old = cells[int32_t(c)][int32_t(r)];
                if (old != value)
                    changes.push_back({ClipLayer, {int32_t(c), int32_t(r)}, old, value});
            }
    });
    Apply(changes);
    return changes;
}
