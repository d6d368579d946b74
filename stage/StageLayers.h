#pragma once
// A whole stage held aside: its size and its three layers. A step that replaced the stage keeps
// the stage it replaced this way, and taking it back is one exchange, not a copy.
#include "stage/Stage.h"

#include <cstddef>
#include <utility>

struct TStageLayers {
    int32_t Width = 0;
    int32_t Height = 0;
    TChipLayer Back;
    TChipLayer Fore;
    THitLayer Hit;

    // Exchanges this with the stage being edited (size and layers); nothing is copied.
    void SwapWithStage() noexcept
    {
        std::swap(Width, StageWidth);
        std::swap(Height, StageHeight);
        Back.Swap(MapBack);
        Fore.Swap(MapFore);
        Hit.Swap(MapHit);
    }

    // The bytes the cells take.
    size_t CellBytes() const
    {
        const auto cells = [](const auto& layer) { return size_t(layer.Columns()) * size_t(layer.Rows()); };
        return cells(Back) * sizeof(uint16_t) + cells(Fore) * sizeof(uint16_t) + cells(Hit) * sizeof(uint8_t);
    }

    // A copy of the stage being edited.
    static TStageLayers OfStage() { return {StageWidth, StageHeight, MapBack, MapFore, MapHit}; }

    friend bool operator==(const TStageLayers&, const TStageLayers&) = default;
};
