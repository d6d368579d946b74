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

    // The value of the k-th cell: the k-th output of a SplitMix64 sequence from the seed, scaled
    // to an entry of the block (a bias below one part in 2^32 for any block a stage can hold).
    uint16_t At(size_t k) const
    {
        uint64_t z = seed + (uint64_t(k) + 1) * 0x9e3779b97f4a7c15u;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        return block[size_t(((z >> 32) * uint64_t(block.size())) >> 32)];
    }
};
