// The checker's blocks, called directly: this process does not run under the checker,
// so the list holds exactly the blocks each test makes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "heapcheck/DidoVuvider.h"
#include "heapcheck/SystemMemory.h"

using namespace DidoVuvider;

namespace {

// Blocks asked for by code of this executable are tracked; others only guarded.
const void* const InsideCaller = reinterpret_cast<const void*>(&InstallChecker);
const void* const OutsideCaller = nullptr;

TBlockHeader* Header(void* Data) { return reinterpret_cast<TBlockHeader*>(static_cast<std::byte*>(Data) - HeaderSize); }

TBlockHeader* Tail(void* Data)
{
    TBlockHeader* Value = nullptr;
    std::memcpy(&Value, static_cast<std::byte*>(Data) + Header(Data)->Size, sizeof Value);
    return Value;
}

std::vector<void*> ListFromOldest()
{
    std::vector<void*> Data;
    for (TBlockLinks* Links = BlockList.Prev; Links != &BlockList; Links = Links->Prev)
        Data.push_back(reinterpret_cast<std::byte*>(Links) + HeaderSize);
    return Data;
}

void* NoMemory(std::size_t) { return nullptr; }
int RefuseRelease(void*) { return 5; }
bool NeverInPlace(void*, std::size_t) { return false; }

class BlocksTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InstallChecker(); }

    void TearDown() override
    {
        SystemMemory = CAllocatorMemory;
        for (void* Data : ListFromOldest())
            CheckerFreeMem(Data);
        EXPECT_EQ(LiveBlockCount, 0);
    }

    static void* Filled(std::int64_t Size)
    {
        auto* Data = static_cast<unsigned char*>(CheckerGetMem(Size, InsideCaller));
        for (std::int64_t At = 0; At < Size; ++At)
            Data[At] = static_cast<unsigned char>(At + 1);
        return Data;
    }
};

TEST_F(BlocksTest, NewBlocksGoToTheFrontWithBothGuards)
{
    void* A = CheckerGetMem(8, InsideCaller);
    void* B = CheckerGetMem(100, InsideCaller);
    void* C = CheckerGetMem(1, InsideCaller);
    EXPECT_EQ(BlockList.Next, &Header(C)->Links);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{A, B, C}));
    EXPECT_EQ(LiveBlockCount, 3);
    for (void* Data : {A, B, C}) {
        EXPECT_EQ(Header(Data)->SelfPtr, Header(Data));
        EXPECT_EQ(Tail(Data), Header(Data));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Data) % 16, 0u);
    }
    EXPECT_EQ(Header(B)->Size, 100);
}

TEST_F(BlocksTest, BlocksOfCodeOutsideTheExecutableAreGuardedButNotTracked)
{
    void* Tracked = CheckerGetMem(8, InsideCaller);
    void* Foreign = CheckerGetMem(24, OutsideCaller);
    EXPECT_EQ(Header(Foreign)->SelfPtr, Header(Foreign));
    EXPECT_EQ(Tail(Foreign), Header(Foreign));
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{Tracked});
    EXPECT_EQ(LiveBlockCount, 1);
    EXPECT_EQ(CheckerFreeMem(Foreign), 0);
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, ReleaseUnlinksTheBlockWhereverItIs)
{
    void* A = CheckerGetMem(8, InsideCaller);
    void* B = CheckerGetMem(8, InsideCaller);
    void* C = CheckerGetMem(8, InsideCaller);
    EXPECT_EQ(CheckerFreeMem(B), 0);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{A, C}));
    EXPECT_EQ(LiveBlockCount, 2);
    EXPECT_EQ(CheckerFreeMem(C), 0);
    EXPECT_EQ(BlockList.Next, &Header(A)->Links);
}

struct TDamage {
    const char* Name;
    bool FrontGuard;
    bool RearGuard;
    bool WildSize; // the size field overwritten too, pointing far away
    bool Passes;
};

TEST_F(BlocksTest, ABlockPassesWhileEitherGuardHolds)
{
    const TDamage Cases[] = {
        {"write past the end", false, true, false, true},
        {"write before the start", true, false, false, true},
        {"both guards", true, true, false, false},
        {"front guard and size", true, false, true, false},
    };
    for (const TDamage& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        void* Neighbour = CheckerGetMem(8, InsideCaller);
        auto* Data = static_cast<unsigned char*>(CheckerGetMem(20, InsideCaller));
        TBlockHeader* Saved = Header(Data);
        const std::int64_t SavedSize = Saved->Size;
        if (Case.FrontGuard)
            Header(Data)->SelfPtr = nullptr;
        if (Case.RearGuard)
            std::memset(Data + 20, 0x55, TailSize);
        if (Case.WildSize)
            Header(Data)->Size = std::int64_t{1} << 46;

        testing::internal::CaptureStderr();
        const int Result = CheckerFreeMem(Data);
        const std::string Said = testing::internal::GetCapturedStderr();

        if (Case.Passes) {
            EXPECT_EQ(Result, 0);
            EXPECT_EQ(Said, "");
            EXPECT_EQ(ListFromOldest(), std::vector<void*>{Neighbour});
        } else {
            EXPECT_NE(Result, 0);
            EXPECT_NE(Said.find("DidoVuvider: "), std::string::npos) << Said;
            EXPECT_EQ(ListFromOldest(), (std::vector<void*>{Neighbour, Data})); // left where it was
            EXPECT_EQ(LiveBlockCount, 2);
            Saved->SelfPtr = Saved;
            Saved->Size = SavedSize;
            EXPECT_EQ(CheckerFreeMem(Data), 0);
        }
        EXPECT_EQ(LiveBlockCount, 1);
        CheckerFreeMem(Neighbour);
    }
}

TEST_F(BlocksTest, ResizeInPlaceKeepsTheAddressAndThePlace)
{
    void* A = CheckerGetMem(8, InsideCaller);
    void* B = Filled(100);
    void* C = CheckerGetMem(8, InsideCaller);
    EXPECT_EQ(CheckerReallocMem(B, 10), B);
    EXPECT_EQ(Header(B)->Size, 10);
    EXPECT_EQ(Tail(B), Header(B));
    EXPECT_EQ(static_cast<unsigned char*>(B)[9], 10);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{A, B, C}));
    EXPECT_EQ(LiveBlockCount, 3);
}

TEST_F(BlocksTest, AMovedBlockKeepsTheSmallerSizesBytesAndBecomesTheNewest)
{
    struct TCase {
        std::int64_t From, To;
        bool ForceMove;
    };
    for (const TCase& Case : {TCase{16, 1 << 20, false}, TCase{100, 10, true}}) {
        SCOPED_TRACE(Case.To);
        SystemMemory = CAllocatorMemory;
        if (Case.ForceMove)
            SystemMemory.ResizeInPlace = NeverInPlace;
        void* Old = Filled(Case.From);
        void* Other = CheckerGetMem(8, InsideCaller);
        std::vector<unsigned char> Expected(
            static_cast<unsigned char*>(Old), static_cast<unsigned char*>(Old) + std::min(Case.From, Case.To));
        void* Moved = CheckerReallocMem(Old, Case.To);
        ASSERT_NE(Moved, nullptr);
        EXPECT_NE(Moved, Old);
        EXPECT_EQ(std::memcmp(Moved, Expected.data(), Expected.size()), 0);
        EXPECT_EQ(Header(Moved)->Size, Case.To);
        EXPECT_EQ(Tail(Moved), Header(Moved));
        EXPECT_EQ(ListFromOldest(), (std::vector<void*>{Other, Moved}));
        EXPECT_EQ(LiveBlockCount, 2);
        CheckerFreeMem(Moved);
        CheckerFreeMem(Other);
    }
}

TEST_F(BlocksTest, AResizeThatCannotBeDoneLeavesTheOldBlockTracked)
{
    void* Old = Filled(40);
    SystemMemory = {NoMemory, CAllocatorMemory.Free, NeverInPlace};
    EXPECT_EQ(CheckerReallocMem(Old, 4000), nullptr);
    EXPECT_EQ(Header(Old)->Size, 40);
    EXPECT_EQ(Tail(Old), Header(Old));
    EXPECT_EQ(static_cast<unsigned char*>(Old)[39], 40);
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{Old});
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, ABlockWithBothGuardsGoneIsNotResized)
{
    auto* Data = static_cast<unsigned char*>(Filled(20));
    Header(Data)->SelfPtr = nullptr;
    std::memset(Data + 20, 0, TailSize);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckerReallocMem(Data, 4000), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{Data});
    Header(Data)->SelfPtr = Header(Data);
}

TEST_F(BlocksTest, SizesNoBlockCanHoldAreRefusedWithNothingLinked)
{
    void* Kept = CheckerGetMem(8, InsideCaller);
    const std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t Size : {Largest, Largest - BlockOverhead + 1, std::int64_t{-1}, std::int64_t{1} << 60}) {
        SCOPED_TRACE(Size);
        EXPECT_EQ(CheckerGetMem(Size, InsideCaller), nullptr);
        EXPECT_EQ(CheckerReallocMem(Kept, Size), nullptr);
    }
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{Kept});
    EXPECT_EQ(Header(Kept)->Size, 8);
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, WhenTheSystemRefusesAnAllocationNothingIsLinked)
{
    SystemMemory.Alloc = NoMemory;
    EXPECT_EQ(CheckerGetMem(8, InsideCaller), nullptr);
    EXPECT_EQ(BlockList.Next, &BlockList);
    EXPECT_EQ(LiveBlockCount, 0);
}

TEST_F(BlocksTest, WhenTheSystemRefusesAReleaseTheBlockIsUnlinkedButStillCounted)
{
    void* Data = CheckerGetMem(8, InsideCaller);
    SystemMemory.Free = RefuseRelease;
    EXPECT_EQ(CheckerFreeMem(Data), 5);
    EXPECT_EQ(BlockList.Next, &BlockList);
    EXPECT_EQ(LiveBlockCount, 1);
    std::free(Header(Data));
    LiveBlockCount = 0;
}

TEST_F(BlocksTest, AnAddressBelowTheHeaderSizeIsNoBlock)
{
    void* Kept = CheckerGetMem(8, InsideCaller);
    void* Bogus = reinterpret_cast<void*>(HeaderSize - 8);
    testing::internal::CaptureStderr();
    EXPECT_NE(CheckerFreeMem(Bogus), 0);
    EXPECT_EQ(CheckerReallocMem(Bogus, 8), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{Kept});
    EXPECT_EQ(LiveBlockCount, 1);
}

// The main thread installed the checker and is the one its list lock favours; the second
// thread takes the lock the other way: first a few times while the favour lasts, then often
// enough that it ends on the way.
TEST_F(BlocksTest, TwoThreadsTakingAndReleasingBlocksAtOnceKeepTheListWhole)
{
    auto Work = [](const std::atomic<bool>& Start, unsigned Seed, unsigned Steps) {
        std::vector<void*> Held;
        while (!Start.load())
            ;
        for (unsigned Step = 0; Step < Steps; ++Step) {
            Seed = Seed * 1103515245u + 12345u;
            if (Held.size() < 4 || Seed % 2 != 0) {
                Held.push_back(CheckerGetMem(16 + Step % 50, InsideCaller));
            } else {
                const std::size_t At = (Seed >> 8) % Held.size();
                EXPECT_EQ(CheckerFreeMem(Held[At]), 0);
                Held[At] = Held.back();
                Held.pop_back();
            }
        }
        return Held;
    };
    struct TCase {
        unsigned MainSteps, OtherSteps;
    };
    for (const TCase& Case : {TCase{300000, 200}, TCase{200000, 200000}}) {
        SCOPED_TRACE(Case.OtherSteps);
        std::atomic<bool> Start{false};
        std::vector<void*> OthersHeld;
        std::thread Other([&] { OthersHeld = Work(Start, 7, Case.OtherSteps); });
        Start = true;
        std::vector<void*> Held = Work(Start, 11, Case.MainSteps);
        Other.join();

        Held.insert(Held.end(), OthersHeld.begin(), OthersHeld.end());
        std::vector<void*> Listed = ListFromOldest();
        EXPECT_EQ(LiveBlockCount, static_cast<std::int64_t>(Held.size()));
        std::sort(Held.begin(), Held.end());
        std::sort(Listed.begin(), Listed.end());
        ASSERT_EQ(Listed, Held);
        for (TBlockLinks* Links = BlockList.Next; Links != &BlockList; Links = Links->Next)
            ASSERT_EQ(Links->Next->Prev, Links);
        for (void* Data : Held)
            CheckerFreeMem(Data);
    }
}

} // namespace
