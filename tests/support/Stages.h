#pragma once
// Stages the tests and benchmarks fill.
#include "stage/Stage.h"

// Every cell different in every layer, so that a cell in the wrong place shows. The foreground
// starts at foreBase.
inline void FillDistinct(uint16_t foreBase = 30000)
{
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t(c * 1000 + r);
            MapFore[c][r] = uint16_t(foreBase + c * 1000 + r);
            MapHit[c][r] = uint8_t(c * 7 + r);
        }
}
