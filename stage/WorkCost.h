#pragma once
// What a command that may take long costs for each cell of stage it works on (each byte, for a
// file it reads), in nanoseconds on the machine the editor was measured on (AMD EPYC, 2 GHz,
// 64 x 64 screens; bench/editor/LongWorkBench): the layout picture about 700, a save 72, reading a
// stage file or a version-3 file about 12 a byte, a change of size 10 (an inserted or removed row
// or column 6), the bucket 1 over open ground and 13 through corridors, the worst shape
// (bench/bench_fill): the shape is not known before the fill, so the worst counts; the auto-tiling
// rules applied to the whole stage 20 with 64 rules of 3 x 3 (bench/bench_rules). The window's
// long work (TLongWork) weighs them against its threshold.
#include <cstdint>

namespace WorkCost {
constexpr int64_t LayoutPicture = 700;
constexpr int64_t Save = 72;
constexpr int64_t ReadFileByte = 12;
constexpr int64_t ChangeStage = 10;
constexpr int64_t Fill = 13;
constexpr int64_t ApplyRules = 20;
} // namespace WorkCost
