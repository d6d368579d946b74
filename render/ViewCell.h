#pragma once
// One cell of the stage view composed from its layers, a row of 16 pixels at a time: backdrop or
// background chip, foreground chip or hatch, hit chip. The view at every zoom draws its cells so.
#include "render/DrawChip.h"
#include "render/StageView.h"
#include "stage/Stage.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct TViewCell {
    TChipRows back, fore, hit;
    bool hatch = false;
    bool wholeChips = true; // no chip of the cell is cut by its picture's edge
};

// One 16-pixel row of a cell. The chip rows are whole 16-byte loads when the chips lie wholly
// in their pictures; chips cut by a picture's edge take the byte-by-byte way.
inline void ComposeCellRow(const TViewCell& cell, int k, bool evenRow, uint8_t* out)
{
#ifdef __SSE2__
    const __m128i transparent = _mm_set1_epi8(char(TransparentIndex));
    if (cell.wholeChips) {
        __m128i v = cell.back.rows > k ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.back.Row(k)))
                                       : _mm_set1_epi8(char(BackdropIndex));
        auto merge = [&](const TChipRows& chip) {
            const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chip.Row(k)));
            const __m128i keep = _mm_cmpeq_epi8(source, transparent);
            v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, source));
        };
        if (cell.fore.rows > k) {
            merge(cell.fore);
        } else if (cell.hatch) {
            // Pixels whose x + y is even; a cell starts at an even x.
            const __m128i mask = evenRow ? _mm_set1_epi16(0x00FF) : _mm_set1_epi16(short(0xFF00));
            v = _mm_or_si128(_mm_andnot_si128(mask, v), _mm_and_si128(mask, _mm_set1_epi8(char(HatchIndex))));
        }
        if (cell.hit.rows > k)
            merge(cell.hit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        return;
    }
#endif
    std::memset(out, BackdropIndex, CellSize);
    if (cell.back.rows > k)
        std::memcpy(out, cell.back.Row(k), size_t(cell.back.width));
    auto merge = [&](const TChipRows& chip) {
        if (chip.rows > k)
            MergeRow(out, chip.Row(k), chip.width);
    };
    if (cell.fore.rows > k)
        merge(cell.fore);
    else if (cell.hatch)
        for (int b = evenRow ? 0 : 1; b < CellSize; b += 2)
            out[b] = HatchIndex;
    merge(cell.hit);
}

// The cell at (column, row) of the stage, which must lie on it, as the boxes of options show it,
// each layer's chips from its picture (FadedChips.h); hatch: the hatch is on.
inline TViewCell ViewCellAt(
    const TViewOptions& options, bool hatch, const TByLayer<const TBitmap*>& pictures, int32_t c, int32_t r)
{
    // Read through const layers: drawing is no change of theirs (Layer.h).
    const TChipLayer& back = MapBack;
    const TChipLayer& fore = MapFore;
    const THitLayer& hit = MapHit;
    TViewCell cell;
    if (options.show[TLayerId::Back] && back[c][r] != ChipNone)
        cell.back = ChipRowsOf(back[c][r], pictures[TLayerId::Back]);
    if (options.show[TLayerId::Fore]) {
        if (fore[c][r] != ChipNone)
            cell.fore = ChipRowsOf(fore[c][r], pictures[TLayerId::Fore]);
        else
            cell.hatch = hatch;
    }
    if (options.show[TLayerId::Hit] && hit[c][r] != HitNone)
        cell.hit = ChipRowsOf(hit[c][r], pictures[TLayerId::Hit]);
    cell.wholeChips = cell.back.WholeOrNone() && cell.fore.WholeOrNone() && cell.hit.WholeOrNone();
    return cell;
}

// The hatch is on: the foreground shown, the hatch box checked and the foreground edited.
inline bool HatchOn(const TViewOptions& options)
{
    return options.show[TLayerId::Fore] && options.hatchFore && options.editLayer == TLayerId::Fore;
}
