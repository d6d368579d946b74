#pragma once
// Pixel work on indexed pictures that must look at single palette indices.
#include "platform/Bitmap.h"

#include <cstdint>

constexpr uint8_t BackdropIndex = 15; // where no chip covers a pixel
constexpr uint8_t TransparentIndex = 255; // left out of foreground and hit chips
constexpr uint8_t HatchIndex = 32; // the hatch over empty foreground cells

// Copies a rectangle from src to dest leaving out every pixel of index 255. Only the part of the
// rectangle that lies inside both pictures is touched; absent pictures draw nothing.
void DrawChipTrans(TBitmap* dest, int x, int y, int width, int height, const TBitmap* src, int sx, int sy);

// Sets index 32 on the pixels of the rectangle whose own x + y is even, so that rectangles side
// by side join into one checkerboard. Clipped to the picture.
void DrawHatch(TBitmap* dest, int x, int y, int width, int height);
