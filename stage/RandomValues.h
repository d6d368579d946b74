#pragma once
// Values drawn at random from a block for the cells of a fill, which may be millions: the value of
// a cell depends only on a seed and the cell's place in the fill, so the draws need no room a cell
// in the history, and a redo draws the very same values again.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TRandomValues {
    // What is drawn from, every entry as likely as another: a value the block holds k times is k
    // times as likely. Empty: nothing is drawn.
    std::vector<uint16_t> block;
    uint64_t seed = 0;

    bool Empty() const { return block.empty(); }

    // The value of the k-th cell: one half of the (k / 2)-th output of a wyrand sequence from the
    // seed, scaled to an entry of the block (a bias below one part in 2^32 for any block a
    // stage can hold).
    uint16_t At(size_t k) const
    {
        const uint64_t z = Mixed(k / 2);
        return Scaled(k % 2 ? uint32_t(z >> 32) : uint32_t(z));
    }

    // Writes the values of cells first .. first + count - 1 to out, a mix for every two.
    template <typename Cell> void Put(Cell* out, size_t first, size_t count) const
    {
        size_t k = first;
        const size_t end = first + count;
        if (k < end && k % 2) {
            *out++ = Cell(At(k));
            ++k;
        }
        // The loop keeps the state and the block in registers.
        const uint16_t* const values = block.data();
        const uint64_t entries = block.size();
        uint64_t state = seed + (uint64_t(k / 2) + 1) * Step;
        for (; k + 1 < end; k += 2, state += Step) {
            const uint64_t z = Mix(state);
            *out++ = Cell(values[(uint64_t(uint32_t(z)) * entries) >> 32]);
            *out++ = Cell(values[((z >> 32) * entries) >> 32]);
        }
        if (k < end)
            *out = Cell(At(k));
    }

private:
    // wyrand: the n-th state is seed + (n + 1) x Step, and its output one wide product, folded.
    static constexpr uint64_t Step = 0xa0761d6478bd642fu;
    static uint64_t Mix(uint64_t state)
    {
        __extension__ using Wide = unsigned __int128;
        const Wide product = Wide(state) * Wide(state ^ 0xe7037ed1a0b428dbu);
        return uint64_t(product >> 64) ^ uint64_t(product);
    }
    uint64_t Mixed(size_t n) const { return Mix(seed + (uint64_t(n) + 1) * Step); }
    uint16_t Scaled(uint32_t draw) const { return block[size_t((uint64_t(draw) * uint64_t(block.size())) >> 32)]; }
};
