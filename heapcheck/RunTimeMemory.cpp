/*
 * Provides the memory manager record, which starts out with the C allocator behind it, and an
 * atomic count of the blocks that allocator has given out. Getting and freeing move the count;
 * resizing leaves it, since one block stays one block.
 */
#include "heapcheck/RunTimeMemory.h"

#include <atomic>
#include <cstdlib>

namespace RunTime {
namespace {

// Relaxed order is enough: the count guards no other data.
std::atomic<std::int64_t> PlainLiveBlocks{0};

void* PlainGetMem(std::int64_t size, const void*)
{
    void* data = std::malloc(static_cast<std::size_t>(size));
    if (data != nullptr)
        PlainLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    return data;
}

int PlainFreeMem(void* data)
{
    std::free(data);
    PlainLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    return 0;
}

void* PlainReallocMem(void* data, std::int64_t newSize)
{
    return std::realloc(data, static_cast<std::size_t>(newSize));
}

} // namespace

// Constant-initialised: in place before the first line of any start code runs.
constinit TMemoryManager MemoryManager = {PlainGetMem, PlainFreeMem, PlainReallocMem};

std::int64_t PlainLiveBlockCount() { return PlainLiveBlocks.load(std::memory_order_relaxed); }

} // namespace RunTime
