// A program under the heap checker that leaves blocks behind on purpose.
//   heapcheck_leaker clean     releases everything, some of it in static destructors
//                              (every mode first uses each form of new and delete once,
//                              and ends with exit code 3 when a block is misaligned)
//   heapcheck_leaker dump      leaves five blocks, both report options on
//   heapcheck_leaker noguess   the same with GuessClassNames off
//   heapcheck_leaker nodump    the same with DumpBlocks off
//   heapcheck_leaker damaged   leaves four blocks, the second with both guards overwritten
//   heapcheck_leaker damaged_links  leaves five: the second and the fourth have their
//                              guards and the link towards the third overwritten
//   heapcheck_leaker thread    leaves one block and ends while a second thread is still
//                              taking and releasing blocks
// It prints the data address of each block it leaves, oldest first, as "blockN=ADDRESS".

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "LateRelease.h"
#include "heapcheck/DidoVuvider.h"

// A class of the program, in the global namespace so that its name is its whole name.
struct LeakedShape {
    virtual ~LeakedShape() = default;
    int corners = 4;
};

namespace {

// Released by a static destructor of the program; the library's one releases another.
struct TReleasedAtExit {
    void* block = nullptr;
    ~TReleasedAtExit() { ::operator delete(block); }
} ReleasedAtExit;

int Shown = 0;

void* volatile Seen = nullptr; // keeps the compiler from leaving any allocation out

// Whether the block is aligned as asked; it is released by the matching form.
template <class TRelease> bool Released(void* data, std::size_t alignment, TRelease release)
{
    Seen = data;
    const bool aligned = reinterpret_cast<std::uintptr_t>(data) % alignment == 0;
    release(data);
    return aligned;
}

struct alignas(64) TWide {
    char bytes[64];
};

// Every form of new and delete once.
bool UseEveryForm()
{
    bool aligned =
        Released(::operator new(10, std::nothrow), 16, [](void* data) { ::operator delete(data, std::nothrow); });
    aligned &=
        Released(::operator new[](30, std::nothrow), 16, [](void* data) { ::operator delete[](data, std::nothrow); });
    aligned &= Released(::operator new(24), 16, [](void* data) { ::operator delete(data, 24); });
    aligned &= Released(::operator new[](24), 16, [](void* data) { ::operator delete[](data, 24); });
    aligned &= Released(new TWide, 64, [](void* data) { delete static_cast<TWide*>(data); });
    aligned &= Released(new TWide[3], 64, [](void* data) { delete[] static_cast<TWide*>(data); });
    for (std::size_t alignment : {std::size_t{8}, std::size_t{32}, std::size_t{4096}}) {
        const auto align = std::align_val_t(alignment);
        aligned &= Released(
            ::operator new(100, align), alignment, [align](void* data) { ::operator delete(data, 100, align); });
        aligned &= Released(::operator new[](100, align, std::nothrow), alignment,
            [align](void* data) { ::operator delete[](data, align, std::nothrow); });
    }
    return aligned;
}

void Show(const void* data) { std::printf("block%d=%p\n", ++Shown, data); }

unsigned char* Leave(std::initializer_list<unsigned char> bytes)
{
    auto* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.begin(), bytes.size());
    Show(data);
    return data;
}

unsigned char* Leave(const char* text)
{
    auto* data = new unsigned char[std::strlen(text)];
    std::memcpy(data, text, std::strlen(text));
    Show(data);
    return data;
}

DidoVuvider::TBlockHeader* HeaderOf(unsigned char* data)
{
    return reinterpret_cast<DidoVuvider::TBlockHeader*>(data - DidoVuvider::HeaderSize);
}

// Overwrites the front guard and the rear guard, as a wild write would.
void DamageBothGuards(unsigned char* data, std::size_t size)
{
    HeaderOf(data)->SelfPtr = nullptr;
    std::memset(data + size, 0x55, DidoVuvider::TailSize);
}

// An address where nothing can be read.
auto* const Nowhere = reinterpret_cast<DidoVuvider::TBlockLinks*>(0x10);

// Blocks the program asks for, each released a while after it was taken, for ever.
[[noreturn]] void KeepAllocating()
{
    std::vector<char*> held(1000, nullptr);
    for (std::size_t at = 0;; at = (at + 1) % held.size()) {
        delete[] held[at];
        held[at] = new char[16 + at % 100];
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const char* mode = argc > 1 ? argv[1] : "";
    DidoVuvider::DumpBlocks = std::strcmp(mode, "nodump") != 0;
    DidoVuvider::GuessClassNames = std::strcmp(mode, "noguess") != 0;

    ReleasedAtExit.block = ::operator new(12);
    ReleaseWhenTheLibraryEnds(::operator new(12));
    if (!UseEveryForm())
        return 3;
    if (std::strcmp(mode, "clean") == 0)
        return 0;
    if (std::strcmp(mode, "thread") == 0) {
        std::thread(KeepAllocating).detach();
        Leave("left");
        std::fflush(stdout);
        return 0;
    }
    if (std::strncmp(mode, "damaged", 7) == 0) {
        const bool links = std::strcmp(mode, "damaged_links") == 0;
        unsigned char* blocks[5];
        for (int at = 0; at < (links ? 5 : 4); ++at)
            blocks[at] = Leave("0123456789abcdef");
        DamageBothGuards(blocks[1], 16);
        if (links) {
            DamageBothGuards(blocks[3], 16);
            HeaderOf(blocks[1])->links.Prev = Nowhere; // the link to the newer block
            HeaderOf(blocks[3])->links.Next = Nowhere; // the link to the older block
        }
        std::fflush(stdout);
        return 0;
    }

    Leave({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52,
        0x53, 0x54});
    delete[] new char[20];
    Leave("0123456789abcdef");
    Leave("0123456789abcdefg");
    Leave({0x00, 0x0D, 0x0A, 0x19, 0x1A, 0x7F, 0x80, 0xFF});
    Show(new LeakedShape);
    std::fflush(stdout);
    return 0;
}
