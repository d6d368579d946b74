#pragma once
// Values drawn at random from a block: the stamp's cells for the pen and the shapes one at a time,
// and for the cells of a fill, which may be millions, all at once. One generator serves both:
// wyrand, whose n-th output is worked out from the seed and n alone, so the value of a fill's cell
// depends only on a seed and the cell's place in the fill: the draws need no room a cell in the
// history, and a redo draws the very same values again.
#include <cstddef>
#include <cstdint>
#include <vector>

// wyrand: its state goes up by RandomStep an output, and an output is the state multiplied wide,
// folded.
constexpr uint64_t RandomStep = 0xa0761d6478bd642fu;

inline uint64_t RandomMix(uint64_t state)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide(state) * Wide(state ^ 0xe7037ed1a0b428dbu);
    return uint64_t(product >> 64) ^ uint64_t(product);
}

// The n-th output of the sequence from a seed.
inline uint64_t RandomOutput(uint64_t seed, uint64_t n) { return RandomMix(seed + (n + 1) * RandomStep); }

// An entry of a block of `entries` from 32 random bits, every entry as likely as another: a bias
// below one part in 2^32 for any block a stage can hold.
inline size_t RandomEntry(uint32_t bits, size_t entries) { return size_t((uint64_t(bits) * entries) >> 32); }

struct TRandomValues {
    // What is drawn from, every entry as likely as another: a value the block holds k times is k
    // times as likely. Empty: nothing is drawn.
    std::vector<uint16_t> block;
    uint64_t seed = 0;

    bool Empty() const { return block.empty(); }

    // The value of the k-th cell: from one half of the (k / 2)-th output.
    uint16_t At(size_t k) const
    {
        const uint64_t output = RandomOutput(seed, k / 2);
        return block[RandomEntry(k % 2 ? uint32_t(output >> 32) : uint32_t(output), block.size())];
    }

    // Writes the values of cells first .. first + count - 1 to out, an output for every two.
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
        const size_t entries = block.size();
        uint64_t state = seed + (k / 2 + 1) * RandomStep;
        for (; k + 1 < end; k += 2, state += RandomStep) {
            const uint64_t output = RandomMix(state);
            *out++ = Cell(values[RandomEntry(uint32_t(output), entries)]);
            *out++ = Cell(values[RandomEntry(uint32_t(output >> 32), entries)]);
        }
        if (k < end)
            *out = Cell(At(k));
    }
};
