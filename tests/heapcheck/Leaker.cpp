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
    int Corners = 4;
};

namespace {

// Released by a static destructor of the program; the library's one releases another.
struct TReleasedAtExit {
    void* Block = nullptr;
    ~TReleasedAtExit() { ::operator delete(Block); }
} ReleasedAtExit;

int Shown = 0;

void* volatile Seen = nullptr; // keeps the compiler from leaving any allocation out

// Whether the block is aligned as asked; it is released by the matching form.
template <class TRelease> bool Released(void* Data, std::size_t Alignment, TRelease Release)
{
    Seen = Data;
    const bool Aligned = reinterpret_cast<std::uintptr_t>(Data) % Alignment == 0;
    Release(Data);
    return Aligned;
}

struct alignas(64) TWide {
    char Bytes[64];
};

// Every form of new and delete once.
bool UseEveryForm()
{
    bool Aligned =
        Released(::operator new(10, std::nothrow), 16, [](void* Data) { ::operator delete(Data, std::nothrow); });
    Aligned &=
        Released(::operator new[](30, std::nothrow), 16, [](void* Data) { ::operator delete[](Data, std::nothrow); });
    Aligned &= Released(::operator new(24), 16, [](void* Data) { ::operator delete(Data, 24); });
    Aligned &= Released(::operator new[](24), 16, [](void* Data) { ::operator delete[](Data, 24); });
    Aligned &= Released(new TWide, 64, [](void* Data) { delete static_cast<TWide*>(Data); });
    Aligned &= Released(new TWide[3], 64, [](void* Data) { delete[] static_cast<TWide*>(Data); });
    for (std::size_t Alignment : {std::size_t{8}, std::size_t{32}, std::size_t{4096}}) {
        const auto Align = std::align_val_t(Alignment);
        Aligned &= Released(
            ::operator new(100, Align), Alignment, [Align](void* Data) { ::operator delete(Data, 100, Align); });
        Aligned &= Released(::operator new[](100, Align, std::nothrow), Alignment,
            [Align](void* Data) { ::operator delete[](Data, Align, std::nothrow); });
    }
    return Aligned;
}

void Show(const void* Data) { std::printf("block%d=%p\n", ++Shown, Data); }

unsigned char* Leave(std::initializer_list<unsigned char> Bytes)
{
    auto* Data = new unsigned char[Bytes.size()];
    std::memcpy(Data, Bytes.begin(), Bytes.size());
    Show(Data);
    return Data;
}

unsigned char* Leave(const char* Text)
{
    auto* Data = new unsigned char[std::strlen(Text)];
    std::memcpy(Data, Text, std::strlen(Text));
    Show(Data);
    return Data;
}

DidoVuvider::TBlockHeader* HeaderOf(unsigned char* Data)
{
    return reinterpret_cast<DidoVuvider::TBlockHeader*>(Data - DidoVuvider::HeaderSize);
}

// Overwrites the front guard and the rear guard, as a wild write would.
void DamageBothGuards(unsigned char* Data, std::size_t Size)
{
    HeaderOf(Data)->SelfPtr = nullptr;
    std::memset(Data + Size, 0x55, DidoVuvider::TailSize);
}

// An address where nothing can be read.
auto* const Nowhere = reinterpret_cast<DidoVuvider::TBlockLinks*>(0x10);

// Blocks the program asks for, each released a while after it was taken, for ever.
[[noreturn]] void KeepAllocating()
{
    std::vector<char*> Held(1000, nullptr);
    for (std::size_t At = 0;; At = (At + 1) % Held.size()) {
        delete[] Held[At];
        Held[At] = new char[16 + At % 100];
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const char* Mode = argc > 1 ? argv[1] : "";
    DidoVuvider::DumpBlocks = std::strcmp(Mode, "nodump") != 0;
    DidoVuvider::GuessClassNames = std::strcmp(Mode, "noguess") != 0;

    ReleasedAtExit.Block = ::operator new(12);
    ReleaseWhenTheLibraryEnds(::operator new(12));
    if (!UseEveryForm())
        return 3;
    if (std::strcmp(Mode, "clean") == 0)
        return 0;
    if (std::strcmp(Mode, "thread") == 0) {
        std::thread(KeepAllocating).detach();
        Leave("left");
        std::fflush(stdout);
        return 0;
    }
    if (std::strncmp(Mode, "damaged", 7) == 0) {
        const bool Links = std::strcmp(Mode, "damaged_links") == 0;
        unsigned char* Blocks[5];
        for (int At = 0; At < (Links ? 5 : 4); ++At)
            Blocks[At] = Leave("0123456789abcdef");
        DamageBothGuards(Blocks[1], 16);
        if (Links) {
            DamageBothGuards(Blocks[3], 16);
            HeaderOf(Blocks[1])->Links.Prev = Nowhere; // the link to the newer block
            HeaderOf(Blocks[3])->Links.Next = Nowhere; // the link to the older block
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
