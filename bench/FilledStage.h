#pragma once
// The stage the benchmarks draw: the start-up size with every cell of every layer holding a
// chip, a sheet of 2048 chips and a hit chip picture.
#include "stage/Stage.h"

inline void FillStageForBench()
{
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 2048);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 256; ++x)
            MapChipBmp->ScanLine(y)[x] = uint8_t((x * 7 + y * 3) % 256);
    HitChipBmp = std::make_unique<TBitmap>(256, 16);
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 31 + r) % 2048);
            MapFore[c][r] = uint16_t((c + r * 17) % 2048);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
}
