#pragma once
// The stages the benchmarks work on: every cell of every layer holding a chip or a hit value.
#include "stage/EditingState.h"
#include "stage/Stage.h"
#include "stage/StageEdit.h"

// Every cell of every layer of the current stage holding a chip or a hit value.
inline void FillLayersForBench()
{
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 31 + r) % 2048);
            MapFore[c][r] = uint16_t((c + r * 17) % 2048);
            MapHit[c][r] = uint8_t((c + r) % 15);
        }
}

// The start-up stage at 64 x 64 screens (1024 x 896 cells in each of the three layers), or at
// other screens, all filled.
inline void FillLargeStageForBench(int32_t screensAcross = 64, int32_t screensDown = 64)
{
    ResetModule();
    InitStartupStage();
    ChangeStageSize(screensAcross * ScreenWidth, screensDown * ScreenHeight);
    FillLayersForBench();
}

// The largest stage of whole screens the editor holds: 2^31 - 1 pixels at most.
constexpr int32_t LargestScreensAcross = 256, LargestScreensDown = 146;

// The start-up size, filled, with a sheet of 2048 chips and a hit chip picture.
inline void FillStageForBench()
{
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 2048);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 256; ++x)
            MapChipBmp->ScanLine(y)[x] = uint8_t((x * 7 + y * 3) % 256);
    HitChipBmp = std::make_unique<TBitmap>(256, 16);
    FillLayersForBench();
}

// The largest stage of whole screens, every layer full, with FillStageForBench's sheet of 2048
// chips and its hit chips.
inline void FillLargestStageForBench()
{
    FillStageForBench();
    auto sheet = std::move(MapChipBmp);
    auto hits = std::move(HitChipBmp);
    FillLargeStageForBench(LargestScreensAcross, LargestScreensDown);
    MapChipBmp = std::move(sheet);
    HitChipBmp = std::move(hits);
}
