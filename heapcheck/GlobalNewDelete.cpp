// Every form of the global operator new and delete, going through the run time's memory
// manager record. Linked into the executable, they serve its shared libraries too.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "heapcheck/RunTimeMemory.h"

namespace {

// The border between plain and carved blocks. GetAligned and ReleaseAligned must both test against
// it, or a delete would look for an address word in front of a block that has none.
constexpr std::size_t DefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// None when the manager has no memory or the size is beyond what a block can hold.
void* TryGet(std::size_t size, const void* caller)
{
    if (size == 0)
        size = 1; // every new gets a block of its own
    // The manager takes a signed size, which a larger request would turn negative.
    if (size > static_cast<std::size_t>(PTRDIFF_MAX))
        return nullptr;
    return RunTime::MemoryManager.getMem(static_cast<std::int64_t>(size), caller);
}

// Tries until a block comes or something is thrown, so the result is never nullptr. A new handler
// is expected to free memory, throw or end the process; one that just returns is called again
// after the next failed try.
void* Get(std::size_t size, const void* caller)
{
    for (;;) {
        if (void* data = TryGet(size, caller))
            return data;
        // Fetched anew in each round, since a handler may install another one or remove itself.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// Takes the same path as the throwing form, new handler included. Whatever is thrown must be
// caught here, as an exception leaving a noexcept function ends the process.
void* GetNoThrow(std::size_t size, const void* caller) noexcept
{
    try {
        return Get(size, caller);
    } catch (...) {
        return nullptr;
    }
}

// A block aligned beyond what the manager gives is carved out of a larger one; the word
// before it holds the larger block's address.
void* GetAligned(std::size_t size, std::align_val_t alignment, const void* caller)
{
    const auto align = static_cast<std::size_t>(alignment);
    if (align <= DefaultAlignment)
        return Get(size, caller);
    std::size_t total = 0;
    // The extra bytes cover the address word and the largest shift that the rounding can cause. A
    // sum that wraps round would ask for a tiny block, so it fails at once, without the new
    // handler.
    if (__builtin_add_overflow(size, align + sizeof(void*), &total))
        throw std::bad_alloc();
    auto* outer = static_cast<std::byte*>(Get(total, caller));
    // Leaves room for the word, then rounds up. With align 64 and outer at 0x1010: 0x1010 + 8 + 63
    // = 0x1057, rounded down to 0x1040; the word lies at 0x1038, still inside the outer block.
    const auto inner = (reinterpret_cast<std::uintptr_t>(outer) + sizeof(void*) + align - 1) & ~(align - 1);
    reinterpret_cast<void**>(inner)[-1] = outer;
    return reinterpret_cast<void*>(inner);
}

void* GetAlignedNoThrow(std::size_t size, std::align_val_t alignment, const void* caller) noexcept
{
    try {
        return GetAligned(size, alignment, caller);
    } catch (...) {
        return nullptr;
    }
}

void Release(void* data) noexcept
{
    if (data == nullptr)
        return;
    // A refused block is only reported, since a delete can neither throw nor return an error. The
    // message goes out by a bare system call, which needs no heap.
    if (RunTime::MemoryManager.freeMem(data) != 0) {
        static constexpr char Message[] = "Invalid pointer operation\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Message, sizeof Message - 1);
    }
}

// The alignment must be the one given to new: it alone tells whether data is the manager's own
// block or lies inside a larger one, whose address is then read from the word before data.
void ReleaseAligned(void* data, std::align_val_t alignment) noexcept
{
    if (data == nullptr || static_cast<std::size_t>(alignment) <= DefaultAlignment)
        return Release(data);
    Release(static_cast<void**>(data)[-1]);
}

} // namespace

// A macro because the builtin must expand in the operator itself, where it gives the address in
// the code that called new; in a helper function it could name the operator instead.
#define CALLER __builtin_return_address(0)

void* operator new(std::size_t size) { return Get(size, CALLER); }
void* operator new[](std::size_t size) { return Get(size, CALLER); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return GetNoThrow(size, CALLER); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return GetNoThrow(size, CALLER); }
void* operator new(std::size_t size, std::align_val_t alignment) { return GetAligned(size, alignment, CALLER); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return GetAligned(size, alignment, CALLER); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return GetAlignedNoThrow(size, alignment, CALLER);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return GetAlignedNoThrow(size, alignment, CALLER);
}

void operator delete(void* data) noexcept { Release(data); }
void operator delete[](void* data) noexcept { Release(data); }
// The size is not needed: the manager's freeMem takes the pointer alone.
void operator delete(void* data, std::size_t) noexcept { Release(data); }
void operator delete[](void* data, std::size_t) noexcept { Release(data); }
void operator delete(void* data, const std::nothrow_t&) noexcept { Release(data); }
void operator delete[](void* data, const std::nothrow_t&) noexcept { Release(data); }
void operator delete(void* data, std::align_val_t alignment) noexcept { ReleaseAligned(data, alignment); }
void operator delete[](void* data, std::align_val_t alignment) noexcept { ReleaseAligned(data, alignment); }
void operator delete(void* data, std::size_t, std::align_val_t alignment) noexcept { ReleaseAligned(data, alignment); }
void operator delete[](void* data, std::size_t, std::align_val_t alignment) noexcept
{
    ReleaseAligned(data, alignment);
}
void operator delete(void* data, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    ReleaseAligned(data, alignment);
}
void operator delete[](void* data, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    ReleaseAligned(data, alignment);
}
