#pragma once

#include <cstdint>

// The run time's memory manager: every form of the global operator new and delete
// goes through the record in place. At start it is the C allocator, which counts the
// blocks it hands out and takes back.
namespace RunTime {

struct TMemoryManager {
    // Size >= 1; Caller is the code that asked. Answers none when there is no memory.
    void* (*GetMem)(std::int64_t Size, const void* Caller);
    // Data is never none. Answers 0 on success, non-zero when the block was not released.
    int (*FreeMem)(void* Data);
    // NewSize >= 1. Answers none, with the old block still in place, when it cannot resize.
    void* (*ReallocMem)(void* Data, std::int64_t NewSize);
};

extern TMemoryManager MemoryManager;

// Blocks that the C allocator's manager has handed out and not yet taken back.
std::int64_t PlainLiveBlockCount();

} // namespace RunTime
