#pragma once
// Where the view's pixels fall on the stage along one axis, for drawing the view at any zoom.
#include "stage/Stage.h"
#include "stage/ViewZoom.h"

#include <cstdint>
#include <vector>

// Division and remainder rounded towards minus infinity: views start left of and above the stage.
constexpr int64_t FloorMod(int64_t a, int64_t b) { return ((a % b) + b) % b; }
constexpr int64_t FloorDiv(int64_t a, int64_t b) { return (a - FloorMod(a, b)) / b; }

// One axis of the view: for every view pixel the stage pixel it shows, its cell (-1 off the
// stage), its pixel within the cell, and whether a grid line runs along it.
struct TAxis {
    std::vector<int32_t> cell;
    std::vector<uint8_t> within;
    std::vector<bool> line;

    TAxis(int64_t origin, TZoom zoom, int viewPixels, int32_t cells, int64_t gridStep)
        : cell(size_t(viewPixels)), within(size_t(viewPixels)), line(size_t(viewPixels))
    {
        int64_t before = 0;
        for (int v = 0; v < viewPixels; ++v) {
            const int64_t s = StageAtView(origin, zoom, v);
            const int64_t c = FloorDiv(s, CellSize);
            cell[size_t(v)] = c >= 0 && c < cells ? int32_t(c) : -1;
            within[size_t(v)] = uint8_t(FloorMod(s, CellSize));
            // The first view pixel of each step of the grid, as at zoom 1 where pixel 0 has one.
            line[size_t(v)] = v == 0 ? FloorMod(s, gridStep) == 0 : FloorDiv(s, gridStep) != before;
            before = FloorDiv(s, gridStep);
        }
    }
};
