#include "render/FarView.h"

#include "render/DrawChip.h"
#include "render/ReducedChips.h"
#include "stage/Stage.h"

#include <algorithm>
#include <utility>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A view zoomed out by a step that divides 16 takes the same few pixels of every chip, and one
// zoomed out by a multiple of 16 one pixel of every chip: a cell then shows a square of the chips
// reduced to those pixels (ReducedChips.h), and the picture drawn is kept with the cells it came
// from (TFarMemo). Any other step picks its pixels out of whole chips one by one.

namespace {

// The view pixels across that show one cell.
struct TRun {
    int begin, end; // view pixels [begin, end)
    size_t column; // the cell column's first cell in the layers, by index
};

// The cells the view reads of one layer column are a short stretch of it, or a few cells of every
// page when the view takes one cell of many: too short a stream for the processor to foresee,
// so each column would wait for the memory in turn. The cells from `first` to first + span, every
// step-th, of a column a little ahead are asked for while this one is read.
inline void PrefetchCells(size_t first, size_t span, size_t step)
{
    const size_t lineStep = std::max<size_t>(step, 64 / sizeof(uint16_t));
    for (size_t i = 0; i <= span; i += lineStep) {
        __builtin_prefetch(std::as_const(MapBack)[0] + first + i);
        __builtin_prefetch(std::as_const(MapFore)[0] + first + i);
    }
}

// Any other step: every view pixel picks its pixel out of its cell's whole chips (the chips
// reduced by a step of 1). Column by column of cells in bands of a few view rows, so that a band
// reads its cells in the order the layers hold them and its rows stay in the cache. Everything in
// locals: a byte stored could be any of the inputs.
void DrawFarPixels(
    const TAxis& across, const TAxis& down, uint8_t* view, const TReducedLayer back, const TReducedLayer fore)
{
    std::vector<TRun> runs;
    for (int x = 0; x < ViewWidth; ++x) {
        const int32_t c = across.cell[size_t(x)];
        if (c < 0)
            continue;
        if (runs.empty() || runs.back().end != x || across.cell[size_t(x - 1)] != c)
            runs.push_back({x, x, size_t(c) * size_t(MapBack.Rows())});
        ++runs.back().end;
    }
    std::vector<uint8_t*> rows;
    std::vector<size_t> cells;
    std::vector<uint8_t> within;
    for (int y = 0; y < ViewHeight; ++y)
        if (down.cell[size_t(y)] >= 0) {
            rows.push_back(view + size_t(y) * ViewWidth);
            cells.push_back(size_t(down.cell[size_t(y)]));
            within.push_back(down.within[size_t(y)]);
        }
    const uint16_t* const backCells = std::as_const(MapBack)[0];
    const uint16_t* const foreCells = std::as_const(MapFore)[0];
    const uint8_t* const withinAcross = across.within.data();
    constexpr size_t Band = 32;
    for (size_t first = 0; first < rows.size(); first += Band) {
        const size_t last = std::min(first + Band, rows.size());
        for (size_t k = 0; k < runs.size(); ++k) {
            if (constexpr size_t Ahead = 6; k + Ahead < runs.size())
                PrefetchCells(runs[k + Ahead].column + cells[first], cells[last - 1] - cells[first], 1);
            const uint16_t* const backColumn = backCells + runs[k].column;
            const uint16_t* const foreColumn = foreCells + runs[k].column;
            const int begin = runs[k].begin, end = runs[k].end;
            for (size_t i = first; i < last; ++i) {
                const uint8_t* const b = back.Row(backColumn[cells[i]], within[i]);
                const uint8_t* const f = fore.Row(foreColumn[cells[i]], within[i]);
                uint8_t* const out = rows[i];
                for (int x = begin; x < end; ++x) {
                    const int pixel = withinAcross[x];
                    out[x] = f[pixel] == TransparentIndex ? b[pixel] : f[pixel];
                }
            }
        }
    }
}

// Zoomed out by a step that divides 16 or is a multiple of it, the view pixels of a cell show a
// square of its chips' reduced pixels, a function of the cell's two values alone (for one sheet,
// zoom, phase and pair of layer boxes). Composing them pixel by pixel costs many instructions a
// pixel where the view at zoom 1 moves 16 at a time. So the picture drawn is kept, with the two
// values each of its cells came from: a redraw compares the values under the view with the kept
// ones, 8 at a time, composes only the squares whose cells changed, and copies the rows out.
//
// What is kept is addressed by stage position modulo the view's size, not by view pixel: a view
// moved by whole pixels finds what it showed before where it left it, and only what it newly
// shows differs. Every kept square is always the composition of its kept values, so a stale one
// is found by the comparison like an edited cell.
class TFarMemo {
public:
    // What makes the same two values give the same square, and which cells the view can show.
    struct TKey {
        int64_t out = 0;
        int phaseX = 0, phaseY = 0;
        int64_t cellStep = 1; // cells from one square to the next: 1, or out / 16 far out
        int64_t residueX = 0, residueY = 0; // of the view's cells modulo cellStep
        uint64_t backSheet = 0, foreSheet = 0; // the pictures the layers' chips come from
        TByLayer<bool> shown; // every layer's box, drawn here or not

        bool operator==(const TKey&) const = default;
    };

    // The view, whose pixels [x0, x1) x [y0, y1) show the stage, at place: a view pixel shows stage
    // pixel place + out * (x, y); its reduced pixel (u, v) is (left, top) div out + (x, y).
    void Draw(uint8_t* view, const TKey& key, const TViewPlace& place, int x0, int x1, int y0, int y1,
        const TReducedChips& chips, const TReducedLayer& back, const TReducedLayer& fore)
    {
        const int size = chips.Size(); // of a cell's square
        const int64_t step = key.cellStep;
        if (!(key == key_) || pixels_.empty()) {
            // Every square the backdrop, from two empty values: true whatever the sheet or zoom.
            pixels_.assign(size_t(Width) * Height, BackdropIndex);
            backCells_.assign(pixels_.size() / size_t(size * size), ChipNone);
            foreCells_.assign(backCells_.size(), ChipNone);
            checked_.assign(size_t(Width / size), {});
            key_ = key;
        }
        const int64_t u0 = FloorDiv(place.left, key.out), v0 = FloorDiv(place.top, key.out);
        // The squares of the cells under the view: square q holds reduced pixels q * size ..
        const int64_t firstColumn = FloorDiv(u0 + x0, size), lastColumn = FloorDiv(u0 + x1 - 1, size);
        const int64_t firstRow = FloorDiv(v0 + y0, size), lastRow = FloorDiv(v0 + y1 - 1, size);
        const int64_t slotsAcross = Width / size, slotsDown = Height / size;
        const auto cellsOf = [&](int64_t q) { return size_t(q * step + key.residueX) * size_t(MapBack.Rows()); };
        for (int64_t q = firstColumn; q <= lastColumn; ++q) {
            // The column's counts are taken before its cells are read: a change meanwhile is
            // counted after them, and compared next time.
            TChecked& checked = checked_[size_t(FloorMod(q, slotsAcross))];
            const int32_t c = int32_t(q * step + key.residueX);
            TChecked now{q, firstRow, lastRow, {}, {}};
            for (const TLayerId id : AllLayerIds)
                StageLayer(id, [&](const auto& cells, auto) {
                    now.identity[id] = cells.Identity();
                    now.changes[id] = cells.ColumnChanges(c);
                });
            // Rows [from, to] compared, in runs of slots that do not wrap round.
            const size_t column = cellsOf(q);
            const auto compare = [&](int64_t from, int64_t to) {
                for (int64_t p = from; p <= to;) {
                    const int64_t slot = FloorMod(p, slotsDown);
                    const int64_t count = std::min(to + 1 - p, slotsDown - slot);
                    const auto refresh = [&]<int Size>() {
                        Refresh<Size>(FloorMod(q, slotsAcross), slot, column + size_t(p * step + key.residueY),
                            size_t(step), size_t(count), back, fore);
                    };
                    switch (size) {
                    case 1: refresh.template operator()<1>(); break;
                    case 2: refresh.template operator()<2>(); break;
                    case 4: refresh.template operator()<4>(); break;
                    default: refresh.template operator()<8>(); break;
                    }
                    p += count;
                }
            };
            if (checked.Unchanged(now)) { // only the rows it did not compare, above and below
                compare(firstRow, std::min(lastRow, checked.firstRow - 1));
                compare(std::max(firstRow, checked.lastRow + 1), lastRow);
            } else {
                if (q + 2 <= lastColumn)
                    PrefetchCells(cellsOf(q + 2) + size_t(firstRow * step + key.residueY),
                        size_t((lastRow - firstRow) * step), size_t(step));
                compare(firstRow, lastRow);
            }
            checked = now;
        }
        for (int y = y0; y < y1; ++y) {
            const uint8_t* const kept = pixels_.data() + size_t(FloorMod(v0 + y, Height)) * Width;
            for (int x = x0; x < x1;) { // pieces that do not wrap round
                const int64_t from = FloorMod(u0 + x, Width);
                const int length = int(std::min<int64_t>(x1 - x, Width - from));
                std::memcpy(view + size_t(y) * ViewWidth + size_t(x), kept + from, size_t(length));
                x += length;
            }
        }
    }

private:
    // Compares count cells of one layer column from `cell` on, every step-th, with the kept values
    // of slots (slotX, slotY ..), and composes the squares whose values changed.
    template <int Size>
    void Refresh(int64_t slotX, int64_t slotY, size_t cell, size_t step, size_t count, const TReducedLayer& back,
        const TReducedLayer& fore)
    {
        const uint16_t* const layerBack = std::as_const(MapBack)[0] + cell;
        const uint16_t* const layerFore = std::as_const(MapFore)[0] + cell;
        const size_t slot = size_t(slotX) * size_t(Height / Size) + size_t(slotY);
        uint16_t* const keptBack = backCells_.data() + slot;
        uint16_t* const keptFore = foreCells_.data() + slot;
        // In plain locals: a byte stored could be any variable whose address was taken.
        uint8_t* const firstPixel = pixels_.data() + size_t(slotY * Size) * Width + size_t(slotX * Size);
        const uint8_t* const backSquares = back.rows;
        const uint8_t* const foreSquares = fore.rows;
        const uint32_t backChips = back.chips, foreChips = fore.chips;
        const auto compose = [=](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const uint16_t b = layerBack[i * step], f = layerFore[i * step];
                keptBack[i] = b;
                keptFore[i] = f;
                const uint8_t* const backSquare = backSquares + TReducedLayer::Square(b, backChips) * Size * Size;
                const uint8_t* const foreSquare = foreSquares + TReducedLayer::Square(f, foreChips) * Size * Size;
                uint8_t* out = firstPixel + i * Size * Width;
                for (int j = 0; j < Size; ++j, out += Width)
                    for (int t = 0; t < Size; ++t) {
                        const uint8_t pb = backSquare[j * Size + t], pf = foreSquare[j * Size + t];
                        out[t] = pf == TransparentIndex ? pb : pf;
                    }
            }
        };
        size_t i = 0;
#ifdef __SSE2__
        // Eight values of each layer at a time: whole vectors when the view takes every cell, every
        // other one picked out of two when it takes every other cell. Those 16 values end one past
        // the eighth taken, never past the column's last cell taken.
        const auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const auto evens = [&](const uint16_t* p) {
            // The even 16-bit values, sign-extended and packed back: every value survives.
            const __m128i low = _mm_srai_epi32(_mm_slli_epi32(load(p), 16), 16);
            const __m128i high = _mm_srai_epi32(_mm_slli_epi32(load(p + 8), 16), 16);
            return _mm_packs_epi32(low, high);
        };
        const size_t vectorEnd = step == 1 ? count : step == 2 && count > 0 ? count - 1 : 0;
        for (; i + 8 <= vectorEnd; i += 8) {
            const __m128i b = step == 1 ? load(layerBack + i) : evens(layerBack + 2 * i);
            const __m128i f = step == 1 ? load(layerFore + i) : evens(layerFore + 2 * i);
            const __m128i same =
                _mm_and_si128(_mm_cmpeq_epi16(b, load(keptBack + i)), _mm_cmpeq_epi16(f, load(keptFore + i)));
            if (_mm_movemask_epi8(same) != 0xFFFF)
                compose(i, i + 8);
        }
#endif
        for (; i < count; ++i)
            if (layerBack[i * step] != keptBack[i] || layerFore[i * step] != keptFore[i])
                compose(i, i + 1);
    }

    // Kept pixels across and down: a cell more than the view, since a view cutting squares at both
    // edges shows one square more than it holds whole; multiples of every square's side.
    static constexpr int Width = ViewWidth + CellSize, Height = ViewHeight + CellSize;

    // What a column of slots was last compared for: its square column and rows, and every layer's
    // identity and count of that column's changes then. While they stand, the kept values of
    // those rows are their cells' values, and only rows newly shown need be read.
    struct TChecked {
        int64_t column = INT64_MIN, firstRow = 0, lastRow = -1;
        TByLayer<uint64_t> identity;
        TByLayer<uint32_t> changes;

        // The same column, nothing written in it since: the rows compared then need no look.
        bool Unchanged(const TChecked& now) const
        {
            return column == now.column && identity == now.identity && changes == now.changes;
        }
    };

    TKey key_;
    std::vector<TChecked> checked_; // by slot column
    std::vector<uint8_t> pixels_; // by slot: reduced pixel (u, v) at row v mod Height, column u mod Width
    std::vector<uint16_t> backCells_, foreCells_; // by slot: square (q, p) at [q mod slots across][p mod slots down]
};

} // namespace

void DrawFar(TBitmap& view, const TAxis& across, const TAxis& down, const TViewOptions& options,
    const TByLayer<const TBitmap*>& pictures, const TViewPlace& place)
{
    const TBitmap& backSheet = *pictures[TLayerId::Back];
    const TBitmap& foreSheet = *pictures[TLayerId::Fore];
    const int64_t out = place.zoom.out;
    const int step = out % CellSize == 0 ? CellSize : CellSize % out == 0 ? int(out) : 1;
    const int phaseX = int(FloorMod(place.left, step)), phaseY = int(FloorMod(place.top, step));
    // Each layer's from its own picture: one of them is faded when the edit layer is highlighted.
    const TReducedChips& chips = ReducedChipsOf(backSheet, step, phaseX, phaseY);
    const TReducedLayer back = chips.Back(options.show[TLayerId::Back]),
                        fore = ReducedChipsOf(foreSheet, step, phaseX, phaseY).Fore(options.show[TLayerId::Fore]);
    uint8_t* const pixels = view.ScanLine(0); // rows one after the other

    // The view pixels that show the stage, [x0, x1) x [y0, y1); the rest the backdrop.
    const auto onStage = [](const TAxis& axis, int size, int& from, int& to) {
        from = 0;
        while (from < size && axis.cell[size_t(from)] < 0)
            ++from;
        to = from;
        while (to < size && axis.cell[size_t(to)] >= 0)
            ++to;
        return from < to;
    };
    int x0, x1, y0, y1;
    if (!onStage(across, ViewWidth, x0, x1) || !onStage(down, ViewHeight, y0, y1)) {
        std::memset(pixels, BackdropIndex, size_t(ViewWidth) * ViewHeight);
        return;
    }
    std::memset(pixels, BackdropIndex, size_t(y0) * ViewWidth);
    for (int y = y0; y < y1; ++y) {
        std::memset(pixels + size_t(y) * ViewWidth, BackdropIndex, size_t(x0));
        std::memset(pixels + size_t(y) * ViewWidth + x1, BackdropIndex, size_t(ViewWidth - x1));
    }
    std::memset(pixels + size_t(y1) * ViewWidth, BackdropIndex, size_t(ViewHeight - y1) * ViewWidth);
    if (step == 1) {
        DrawFarPixels(across, down, pixels, back, fore);
        return;
    }
    static TFarMemo memo;
    const int64_t cellStep = std::max<int64_t>(out / CellSize, 1);
    const TFarMemo::TKey key{out, phaseX, phaseY, cellStep, FloorMod(FloorDiv(place.left, CellSize), cellStep),
        FloorMod(FloorDiv(place.top, CellSize), cellStep), backSheet.Version(), foreSheet.Version(), options.show};
    memo.Draw(pixels, key, place, x0, x1, y0, y1, chips, back, fore);
}
