#include "heapcheck/SystemMemory.h"

#include <malloc.h>

#include <cstdlib>

namespace DidoVuvider {
namespace {

int CFree(void* Block)
{
    std::free(Block);
    return 0;
}

// realloc may move a block, so in place means within the room the allocator already gave it.
bool CResizeInPlace(void* Block, std::size_t NewTotal) { return NewTotal <= malloc_usable_size(Block); }

} // namespace

constexpr TSystemMemory CAllocatorMemory = {std::malloc, CFree, CResizeInPlace};
constinit TSystemMemory SystemMemory = CAllocatorMemory;

} // namespace DidoVuvider
