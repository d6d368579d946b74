// Every form of the global operator new and delete, going through the run time's memory
// manager record. Linked into the executable, they serve its shared libraries too.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "heapcheck/RunTimeMemory.h"

namespace {

constexpr std::size_t DefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// None when the manager has no memory or the size is beyond what a block can hold.
void* TryGet(std::size_t Size, const void* Caller)
{
    if (Size == 0)
        Size = 1; // every new gets a block of its own
    if (Size > static_cast<std::size_t>(PTRDIFF_MAX))
        return nullptr;
    return RunTime::MemoryManager.GetMem(static_cast<std::int64_t>(Size), Caller);
}

void* Get(std::size_t Size, const void* Caller)
{
    for (;;) {
        if (void* Data = TryGet(Size, Caller))
            return Data;
        std::new_handler Handler = std::get_new_handler();
        if (Handler == nullptr)
            throw std::bad_alloc();
        Handler();
    }
}

void* GetNoThrow(std::size_t Size, const void* Caller) noexcept
{
    try {
        return Get(Size, Caller);
    } catch (...) {
        return nullptr;
    }
}

// A block aligned beyond what the manager gives is carved out of a larger one; the word
// before it holds the larger block's address.
void* GetAligned(std::size_t Size, std::align_val_t Alignment, const void* Caller)
{
    const auto Align = static_cast<std::size_t>(Alignment);
    if (Align <= DefaultAlignment)
        return Get(Size, Caller);
    std::size_t Total = 0;
    if (__builtin_add_overflow(Size, Align + sizeof(void*), &Total))
        throw std::bad_alloc();
    auto* Outer = static_cast<std::byte*>(Get(Total, Caller));
    const auto Inner = (reinterpret_cast<std::uintptr_t>(Outer) + sizeof(void*) + Align - 1) & ~(Align - 1);
    reinterpret_cast<void**>(Inner)[-1] = Outer;
    return reinterpret_cast<void*>(Inner);
}

void* GetAlignedNoThrow(std::size_t Size, std::align_val_t Alignment, const void* Caller) noexcept
{
    try {
        return GetAligned(Size, Alignment, Caller);
    } catch (...) {
        return nullptr;
    }
}

void Release(void* Data) noexcept
{
    if (Data == nullptr)
        return;
    if (RunTime::MemoryManager.FreeMem(Data) != 0) {
        static constexpr char Message[] = "Invalid pointer operation\n";
        [[maybe_unused]] const ssize_t Written = write(STDERR_FILENO, Message, sizeof Message - 1);
    }
}

void ReleaseAligned(void* Data, std::align_val_t Alignment) noexcept
{
    if (Data == nullptr || static_cast<std::size_t>(Alignment) <= DefaultAlignment)
        return Release(Data);
    Release(static_cast<void**>(Data)[-1]);
}

} // namespace

#define CALLER __builtin_return_address(0)

void* operator new(std::size_t Size) { return Get(Size, CALLER); }
void* operator new[](std::size_t Size) { return Get(Size, CALLER); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return GetNoThrow(Size, CALLER); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return GetNoThrow(Size, CALLER); }
void* operator new(std::size_t Size, std::align_val_t Alignment) { return GetAligned(Size, Alignment, CALLER); }
void* operator new[](std::size_t Size, std::align_val_t Alignment) { return GetAligned(Size, Alignment, CALLER); }
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return GetAlignedNoThrow(Size, Alignment, CALLER);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return GetAlignedNoThrow(Size, Alignment, CALLER);
}

void operator delete(void* Data) noexcept { Release(Data); }
void operator delete[](void* Data) noexcept { Release(Data); }
void operator delete(void* Data, std::size_t) noexcept { Release(Data); }
void operator delete[](void* Data, std::size_t) noexcept { Release(Data); }
void operator delete(void* Data, const std::nothrow_t&) noexcept { Release(Data); }
void operator delete[](void* Data, const std::nothrow_t&) noexcept { Release(Data); }
void operator delete(void* Data, std::align_val_t Alignment) noexcept { ReleaseAligned(Data, Alignment); }
void operator delete[](void* Data, std::align_val_t Alignment) noexcept { ReleaseAligned(Data, Alignment); }
void operator delete(void* Data, std::size_t, std::align_val_t Alignment) noexcept { ReleaseAligned(Data, Alignment); }
void operator delete[](void* Data, std::size_t, std::align_val_t Alignment) noexcept
{
    ReleaseAligned(Data, Alignment);
}
void operator delete(void* Data, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    ReleaseAligned(Data, Alignment);
}
void operator delete[](void* Data, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    ReleaseAligned(Data, Alignment);
}
