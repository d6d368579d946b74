#pragma once

#include <cstddef>

namespace DidoVuvider {

// The system's memory service that the checker takes its blocks from: fixed memory that
// never moves. A record, so that a test can put a system in place that refuses.
struct TSystemMemory {
    void* (*Alloc)(std::size_t Total); // none when refused
    int (*Free)(void* Block); // 0, or non-zero when refused
    bool (*ResizeInPlace)(void* Block, std::size_t NewTotal); // false when it would have to move
};

extern TSystemMemory SystemMemory;

// The C allocator as that service.
extern const TSystemMemory CAllocatorMemory;

} // namespace DidoVuvider
