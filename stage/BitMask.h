#pragma once
// A row of bits, one for each cell of a rectangle of cells taken column by column, as the layers
// store them: the fill's mark of the cells it has reached and the history's record of the cells
// a fill changed. Ranges are [from, to) and are looked through a word at a time, so that a
// column of a million cells costs a few thousand steps.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class TBitMask {
public:
    TBitMask() = default;
    // Every bit clear. Throws std::bad_alloc.
    explicit TBitMask(size_t bits) : words_((bits + 63) / 64, 0) { }

    bool Test(size_t at) const { return (words_[at / 64] >> (at % 64)) & 1; }
    void Set(size_t at) { words_[at / 64] |= uint64_t(1) << (at % 64); }
    void Clear(size_t at) { words_[at / 64] &= ~(uint64_t(1) << (at % 64)); }

    void SetRange(size_t from, size_t to)
    {
        while (from < to) {
            const size_t bit = from % 64, count = std::min<size_t>(64 - bit, to - from);
            words_[from / 64] |= (count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
            from += count;
        }
    }

    // The first bit in [from, to) that is set (or, with set false, clear); to when there is none.
    size_t Find(size_t from, size_t to, bool set) const
    {
        while (from < to) {
            const uint64_t word = set ? words_[from / 64] : ~words_[from / 64];
            const uint64_t ahead = word >> (from % 64);
            if (ahead != 0)
                return std::min(from + size_t(std::countr_zero(ahead)), to);
            from = (from / 64 + 1) * 64;
        }
        return to;
    }

    // The words' bytes.
    size_t Bytes() const { return words_.capacity() * sizeof(uint64_t); }
    bool Empty() const { return words_.empty(); }

private:
    std::vector<uint64_t> words_;
};
