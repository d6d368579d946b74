#include "CountedMemory.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Every byte the program holds through operator new, and the most it held since the last start.
size_t liveBytes = 0;
size_t peakBytes = 0;

} // namespace

void* operator new(size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
    return block;
}
void operator delete(void* block) noexcept
{
    if (!block)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

TPeakMemory::TPeakMemory() : start_(liveBytes) { peakBytes = liveBytes; }

size_t TPeakMemory::BeyondStart() const { return peakBytes - start_; }
