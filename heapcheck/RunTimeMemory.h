#pragma once

#include <cstdint>

// The run time's memory manager: every form of the global operator new and delete
// goes through the record in place. At start it is the C allocator, which counts the
// blocks it hands out and takes back.
namespace RunTime {

struct TMemoryManager {
    // size >= 1; caller is the code that asked. Returns nullptr when there is no memory.
    void* (*getMem)(std::int64_t size, const void* caller);
    // data is never nullptr. Returns 0 on success, non-zero when the block was not released.
    int (*freeMem)(void* data);
    // newSize >= 1. Returns nullptr, with the old block still in place, when it cannot resize.
    void* (*reallocMem)(void* data, std::int64_t newSize);
};

extern TMemoryManager MemoryManager;

// Blocks that the C allocator's manager has handed out and not yet taken back.
std::int64_t PlainLiveBlockCount();

} // namespace RunTime
