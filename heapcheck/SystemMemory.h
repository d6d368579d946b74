#pragma once

#include <cstddef>

namespace DidoVuvider {

// The system's memory service that the checker takes its blocks from: fixed memory that
// never moves. A record, so that a test can put a system in place that refuses.
struct TSystemMemory {
    void* (*alloc)(std::size_t total); // nullptr when refused
    int (*free)(void* block); // 0, or non-zero when refused
    bool (*resizeInPlace)(void* block, std::size_t newTotal); // false when it would have to move
};

extern TSystemMemory SystemMemory;

// The C allocator as that service.
extern const TSystemMemory CAllocatorMemory;

} // namespace DidoVuvider
