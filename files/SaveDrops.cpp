/*
 * Tests every cell of the three global layers with one shared lambda and a keep rule per layer,
 * listing those that fail without altering them.
 */
#include "files/SaveDrops.h"

#include "stage/Stage.h"

TCellChanges CellsASaveEmpties(uint16_t sheetChips)
{
    TCellChanges changes;
    const auto gather = [&](int layer, const auto& cells, auto keep) {
        for (int32_t c = 0; c < cells.Columns(); ++c)
            for (int32_t r = 0; r < cells.Rows(); ++r)
                if (const uint16_t value = cells[c][r]; !keep(value))
                    changes.push_back({layer, {c, r}, value, EmptyValue(layer)});
    };
    // ChipNone lies above any sheet's range, so it passes by name; 0 chips lists all others.
    const auto onSheet = [&](uint16_t chip) { return chip == ChipNone || chip < sheetChips; };
    gather(LayerBack, MapBack, onSheet);
    gather(LayerFore, MapFore, onSheet);
    gather(LayerHit, MapHit, [](uint16_t hit) { return hit <= HitNone; });
    return changes;
}
