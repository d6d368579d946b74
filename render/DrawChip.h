#pragma once
// Pixel work on indexed pictures that must look at single palette indices.
#include "platform/Bitmap.h"
#include "stage/Stage.h"

#include <cstddef>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

constexpr uint8_t BackdropIndex = 15; // where no chip covers a pixel
constexpr uint8_t TransparentIndex = 255; // left out of foreground and hit chips
constexpr uint8_t HatchIndex = 32; // the hatch over empty foreground cells

// Copies a rectangle from src to dest leaving out every pixel of index 255. Only the part of the
// rectangle that lies inside both pictures is touched; absent pictures draw nothing.
void DrawChipTrans(TBitmap* dest, int x, int y, int width, int height, const TBitmap* src, int sx, int sy);

// Sets index 32 on the pixels of the rectangle whose own x + y is even, so that rectangles side
// by side join into one checkerboard. Clipped to the picture.
void DrawHatch(TBitmap* dest, int x, int y, int width, int height);

// The rows of one chip inside its picture: the part of its 16 x 16 square that lies inside, as a
// clipped copy takes it. rows 0 when it draws nothing.
struct TChipRows {
    const uint8_t* topLeft = nullptr;
    size_t stride = 0;
    int width = 0;
    int rows = 0;

    const uint8_t* Row(int k) const { return topLeft + size_t(k) * stride; }
    // Every row a whole 16 bytes, or nothing at all.
    bool WholeOrNone() const { return rows == 0 || (rows == CellSize && width == CellSize); }
};

// Chip n's rows in picture; none without a picture.
TChipRows ChipRowsOf(int32_t n, const TBitmap* picture);

// Copies count pixels leaving out every pixel of index 255.
void MergeRow(uint8_t* to, const uint8_t* from, int count);

// MergeRow of one chip's whole row, inline for the loops that draw every cell.
inline void MergeSixteen(uint8_t* to, const uint8_t* from)
{
#ifdef __SSE2__
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    const __m128i keep = _mm_cmpeq_epi8(source, _mm_set1_epi8(char(TransparentIndex)));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_and_si128(keep, dest), _mm_andnot_si128(keep, source)));
#else
    MergeRow(to, from, CellSize);
#endif
}
