#include "heapcheck/RunTimeMemory.h"

#include <atomic>
#include <cstdlib>

namespace RunTime {
namespace {

std::atomic<std::int64_t> PlainLiveBlocks{0};

void* PlainGetMem(std::int64_t Size, const void*)
{
    void* Data = std::malloc(static_cast<std::size_t>(Size));
    if (Data != nullptr)
        PlainLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return Data;
}

int PlainFreeMem(void* Data)
{
    std::free(Data);
    PlainLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    return 0;
}

void* PlainReallocMem(void* Data, std::int64_t NewSize)
{
    return std::realloc(Data, static_cast<std::size_t>(NewSize));
}

} // namespace

// Constant-initialised: in place before the first line of any start code runs.
constinit TMemoryManager MemoryManager = {PlainGetMem, PlainFreeMem, PlainReallocMem};

std::int64_t PlainLiveBlockCount() { return PlainLiveBlocks.load(std::memory_order_relaxed); }

} // namespace RunTime
