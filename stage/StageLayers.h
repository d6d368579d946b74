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

    // Calls use(cells, empty) with the layer id names, as VisitLayer does.
    template <typename Use> void Layer(TLayerId id, Use&& use) { VisitLayer(id, back, fore, hit, use); }
    template <typename Use> void Layer(TLayerId id, Use&& use) const { VisitLayer(id, back, fore, hit, use); }

    // The bytes the cells take.
    size_t CellBytes() const
    {
        size_t bytes = 0;
        for (const TLayerId id : AllLayerIds)
            Layer(id, [&](const auto& cells, auto empty) {
                bytes += size_t(cells.Columns()) * size_t(cells.Rows()) * sizeof(empty);
            });
        return bytes;
    }

    // A copy of the stage being edited.
    static TStageLayers OfStage() { return {StageWidth, StageHeight, MapBack, MapFore, MapHit}; }

    // A stage of the given size in pixels whose cells are all empty, held aside. Throws
    // std::bad_alloc, before anything is allocated, when it does not fit (CheckMemoryForStage).
    static TStageLayers Emptied(int32_t width, int32_t height)
    {
        CheckMemoryForStage(width, height);
        const int32_t columns = ColumnsOf(width), rows = RowsOf(height);
        return {width, height, TChipLayer(columns, rows, ChipNone), TChipLayer(columns, rows, ChipNone),
            THitLayer(columns, rows, HitNone)};
    }

    friend bool operator==(const TStageLayers&, const TStageLayers&) = default;
};

// A stage to read, the one being edited or one held aside, seen where it lies: work off the
// window's thread reads the stage being edited through it while the window goes on drawing it.
struct TStageRef {
    int32_t width;
    int32_t height;
    const TChipLayer& back;
    const TChipLayer& fore;
    const THitLayer& hit;

    TStageRef(const TStageLayers& stage)
        : width(stage.width), height(stage.height), back(stage.back), fore(stage.fore), hit(stage.hit)
    {
    }
    TStageRef(int32_t width, int32_t height, const TChipLayer& back, const TChipLayer& fore, const THitLayer& hit)
        : width(width), height(height), back(back), fore(fore), hit(hit)
    {
    }
    // Calls use(cells, empty) with the layer id names, as VisitLayer does.
    template <typename Use> void Layer(TLayerId id, Use&& use) const { VisitLayer(id, back, fore, hit, use); }

    // The stage being edited.
    static TStageRef OfStage() { return {StageWidth, StageHeight, MapBack, MapFore, MapHit}; }
};
