#pragma once
// A whole stage held aside: its size and its three layers. A step that replaced the stage keeps
// the stage it replaced this way, and taking it back is one exchange, not a copy.
#include "stage/Stage.h"

#include <cstddef>
#include <utility>

struct TStageLayers {
    int32_t width = 0;
    int32_t height = 0;
    TChipLayer back;
    TChipLayer fore;
    THitLayer hit;

    // Exchanges this with the stage being edited (size and layers); nothing is copied.
    void SwapWithStage() noexcept
    {
        std::swap(width, StageWidth);
        std::swap(height, StageHeight);
        back.Swap(MapBack);
        fore.Swap(MapFore);
        hit.Swap(MapHit);
    }

    // The bytes the cells take.
    size_t CellBytes() const
    {
        const auto cells = [](const auto& layer) { return size_t(layer.Columns()) * size_t(layer.Rows()); };
        return cells(back) * sizeof(uint16_t) + cells(fore) * sizeof(uint16_t) + cells(hit) * sizeof(uint8_t);
    }

    // A copy of the stage being edited.
    static TStageLayers OfStage() { return {StageWidth, StageHeight, MapBack, MapFore, MapHit}; }

    friend bool operator==(const TStageLayers&, const TStageLayers&) = default;
};
