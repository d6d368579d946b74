#include "heapcheck/SystemMemory.h"

#include <malloc.h>

#include <cstdlib>

namespace DidoVuvider {
namespace {

int CFree(void* block)
{
    std::free(block);
    return 0;
}

// realloc may move a block, so in place means within the room the allocator already gave it.
bool CResizeInPlace(void* block, std::size_t newTotal) { return newTotal <= malloc_usable_size(block); }

} // namespace

constexpr TSystemMemory CAllocatorMemory = {std::malloc, CFree, CResizeInPlace};
constinit TSystemMemory SystemMemory = CAllocatorMemory;

} // namespace DidoVuvider
