#pragma once
// Names of the sample palette's entries. Materials are ramps of eight shades, darkest first,
// so that a chip can be drawn in one ramp and recoloured into another.
#include <cstdint>

namespace Pal {
enum : uint8_t {
    Black = 0,
    Ink = 1,        // outlines
    Grey1 = 2, Grey2 = 3,
    Grey = 4,       // RGB 128, 128, 128: the view's grid
    Grey3 = 5, Grey4 = 6, Grey5 = 7,
    White = 8,      // the view's selection frame
    SkyDeep = 9, SkyMid = 10, SkyLight = 11,
    Cloud = 12, CloudShade = 13, CloudEdge = 14,
    Backdrop = 15,
    Green = 16,     // ramp of 8
    Earth = 24,     // ramp of 8
    Hatch = 32,     // kept out of the chips so that the hatch stands out
    Red = 33,       // ramp of 7
    Gold = 40,      // ramp of 8
    Water = 48,     // ramp of 8
    Stone = 56,     // ramp of 8
    Violet = 64,    // ramp of 6, then two pinks
    Pink = 70,
    Teal = 72,      // ramp of 8
    Sand = 80,      // ramp of 8
    Wood = 88,      // ramp of 8
    Snow = 96,      // ramp of 8
    Night = 104,    // ramp of 8
    FirstSpare = 112,
    Clear = 255,    // transparent in foreground chips
};
}
