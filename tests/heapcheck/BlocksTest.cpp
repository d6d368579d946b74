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
// A null address cannot lie in the executable's image, so a block asked for with it gets its
// guards but no place in the list.
const void* const OutsideCaller = nullptr;

// The caller's pointer lies HeaderSize bytes past the header, and nothing is checked here: data
// must come from the checker.
TBlockHeader* Header(void* data) { return reinterpret_cast<TBlockHeader*>(static_cast<std::byte*>(data) - HeaderSize); }

TBlockHeader* Tail(void* data)
{
    TBlockHeader* value = nullptr;
    // The rear guard starts right after the block's last byte, as Size tells it, so this works
    // only while Size is intact. With sizes such as 1 or 100 that place is not aligned for a
    // pointer, hence the copy instead of a direct read.
    std::memcpy(&value, static_cast<std::byte*>(data) + Header(data)->Size, sizeof value);
    return value;
}

// BlockList is the sentinel of a circular list. New blocks are linked at its Next side, so
// following Prev from it meets the oldest block first, and the walk ends when it is back at the
// sentinel.
std::vector<void*> ListFromOldest()
{
    std::vector<void*> data;
    // The links are taken to be the header's first member: adding HeaderSize to their address
    // gives the caller's pointer.
    for (TBlockLinks* links = BlockList.Prev; links != &BlockList; links = links->Prev)
        data.push_back(reinterpret_cast<std::byte*>(links) + HeaderSize);
    return data;
}

void* NoMemory(std::size_t) { return nullptr; }
// Any value but 0 means failure; 5 is distinct enough to show that the very same code is handed
// back to the caller.
int RefuseRelease(void*) { return 5; }
bool NeverInPlace(void*, std::size_t) { return false; }

class BlocksTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InstallChecker(); }

    // The real functions come back first, since a test may have left ones that refuse. The list is
    // copied before the first release, so the loop never steps through a header already freed.
    void TearDown() override
    {
        SystemMemory = CAllocatorMemory;
        for (void* data : ListFromOldest())
            CheckerFreeMem(data);
        // The count must reach zero together with the list; a test that made the two differ has to
        // put the count right itself.
        EXPECT_EQ(LiveBlockCount, 0);
    }

    // The byte at offset n holds n + 1, so offset 9 holds 10 and offset 39 holds 40. Later checks
    // rely on those numbers to see that the contents survived.
    static void* Filled(std::int64_t size)
    {
        auto* data = static_cast<unsigned char*>(CheckerGetMem(size, InsideCaller));
        for (std::int64_t at = 0; at < size; ++at)
            data[at] = static_cast<unsigned char>(at + 1);
        return data;
    }
};

TEST_F(BlocksTest, NewBlocksGoToTheFrontWithBothGuards)
{
    void* a = CheckerGetMem(8, InsideCaller);
    void* b = CheckerGetMem(100, InsideCaller);
    void* c = CheckerGetMem(1, InsideCaller);
    EXPECT_EQ(BlockList.Next, &Header(c)->links);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{a, b, c}));
    EXPECT_EQ(LiveBlockCount, 3);
    for (void* data : {a, b, c}) {
        EXPECT_EQ(Header(data)->SelfPtr, Header(data));
        EXPECT_EQ(Tail(data), Header(data));
        // The alignment must hold for the caller's pointer, not just for the header, and for every
        // size, even 1.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
    }
    EXPECT_EQ(Header(b)->Size, 100);
}

TEST_F(BlocksTest, BlocksOfCodeOutsideTheExecutableAreGuardedButNotTracked)
{
    void* tracked = CheckerGetMem(8, InsideCaller);
    void* foreign = CheckerGetMem(24, OutsideCaller);
    EXPECT_EQ(Header(foreign)->SelfPtr, Header(foreign));
    EXPECT_EQ(Tail(foreign), Header(foreign));
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{tracked});
    EXPECT_EQ(LiveBlockCount, 1);
    // The count was not raised for this block, so its release must not lower it either.
    EXPECT_EQ(CheckerFreeMem(foreign), 0);
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, ReleaseUnlinksTheBlockWhereverItIs)
{
    void* a = CheckerGetMem(8, InsideCaller);
    void* b = CheckerGetMem(8, InsideCaller);
    void* c = CheckerGetMem(8, InsideCaller);
    // First a block with neighbours on both sides goes, then the one at the front, which leaves
    // the oldest alone behind the sentinel.
    EXPECT_EQ(CheckerFreeMem(b), 0);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{a, c}));
    EXPECT_EQ(LiveBlockCount, 2);
    EXPECT_EQ(CheckerFreeMem(c), 0);
    EXPECT_EQ(BlockList.Next, &Header(a)->links);
}

struct TDamage {
    const char* name;
    bool frontGuard;
    bool rearGuard;
    bool wildSize; // the size field overwritten too, pointing far away
    bool passes;
};

TEST_F(BlocksTest, ABlockPassesWhileEitherGuardHolds)
{
    const TDamage cases[] = {
        {"write past the end", false, true, false, true},
        {"write before the start", true, false, false, true},
        {"both guards", true, true, false, false},
        {"front guard and size", true, false, true, false},
    };
    // One intact guard is enough for a release. In the last case the rear guard's bytes are
    // untouched, but they are looked for by way of the size, so a wrong size makes that guard
    // count as gone too.
    for (const TDamage& damage : cases) {
        SCOPED_TRACE(damage.name);
        void* neighbour = CheckerGetMem(8, InsideCaller);
        auto* data = static_cast<unsigned char*>(CheckerGetMem(20, InsideCaller));
        TBlockHeader* saved = Header(data);
        // Kept for the repair below, as the last case overwrites the field.
        const std::int64_t savedSize = saved->Size;
        if (damage.frontGuard)
            Header(data)->SelfPtr = nullptr;
        if (damage.rearGuard)
            std::memset(data + 20, 0x55, TailSize);
        if (damage.wildSize)
            Header(data)->Size = std::int64_t{1} << 46;

        // Standard error is captured around the release alone: a block that passes must go
        // silently, and a refused one must be reported.
        testing::internal::CaptureStderr();
        const int result = CheckerFreeMem(data);
        const std::string said = testing::internal::GetCapturedStderr();

        if (damage.passes) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(said, "");
            EXPECT_EQ(ListFromOldest(), std::vector<void*>{neighbour});
        } else {
            EXPECT_NE(result, 0);
            EXPECT_NE(said.find("DidoVuvider: "), std::string::npos) << said;
            EXPECT_EQ(ListFromOldest(), (std::vector<void*>{neighbour, data})); // left where it was
            EXPECT_EQ(LiveBlockCount, 2);
            // One good guard lets the block pass, so the front one is enough and the rear one may
            // stay overwritten.
            saved->SelfPtr = saved;
            saved->Size = savedSize;
            EXPECT_EQ(CheckerFreeMem(data), 0);
        }
        EXPECT_EQ(LiveBlockCount, 1);
        CheckerFreeMem(neighbour);
    }
}

TEST_F(BlocksTest, ResizeInPlaceKeepsTheAddressAndThePlace)
{
    void* a = CheckerGetMem(8, InsideCaller);
    void* b = Filled(100);
    void* c = CheckerGetMem(8, InsideCaller);
    // Shrinking from 100 to 10 moves the rear guard to offset 10 and leaves the block between its
    // neighbours instead of making it the newest.
    EXPECT_EQ(CheckerReallocMem(b, 10), b);
    EXPECT_EQ(Header(b)->Size, 10);
    EXPECT_EQ(Tail(b), Header(b));
    EXPECT_EQ(static_cast<unsigned char*>(b)[9], 10);
    EXPECT_EQ(ListFromOldest(), (std::vector<void*>{a, b, c}));
    EXPECT_EQ(LiveBlockCount, 3);
}

TEST_F(BlocksTest, AMovedBlockKeepsTheSmallerSizesBytesAndBecomesTheNewest)
{
    struct TCase {
        std::int64_t from, to;
        bool forceMove;
    };
    // Growing from 16 bytes to 1 MiB is expected to move the block by itself; shrinking from 100
    // to 10 would stay in place, so there the move is forced. The bytes to compare are 16 in the
    // first case and 10 in the second.
    for (const TCase& testCase : {TCase{16, 1 << 20, false}, TCase{100, 10, true}}) {
        SCOPED_TRACE(testCase.to);
        SystemMemory = CAllocatorMemory;
        if (testCase.forceMove)
            SystemMemory.resizeInPlace = NeverInPlace;
        void* old = Filled(testCase.from);
        // Made after the block under test, so the order shows whether the moved block was linked
        // anew at the front.
        void* other = CheckerGetMem(8, InsideCaller);
        // Copied before the resize, because the old block's memory may not be read once it has
        // moved.
        std::vector<unsigned char> expected(
            static_cast<unsigned char*>(old), static_cast<unsigned char*>(old) + std::min(testCase.from, testCase.to));
        void* moved = CheckerReallocMem(old, testCase.to);
        ASSERT_NE(moved, nullptr);
        EXPECT_NE(moved, old);
        EXPECT_EQ(std::memcmp(moved, expected.data(), expected.size()), 0);
        EXPECT_EQ(Header(moved)->Size, testCase.to);
        EXPECT_EQ(Tail(moved), Header(moved));
        EXPECT_EQ(ListFromOldest(), (std::vector<void*>{other, moved}));
        EXPECT_EQ(LiveBlockCount, 2);
        CheckerFreeMem(moved);
        CheckerFreeMem(other);
    }
}

TEST_F(BlocksTest, AResizeThatCannotBeDoneLeavesTheOldBlockTracked)
{
    void* old = Filled(40);
    // Neither way of resizing is left: no growth in place and no new memory. Release still works,
    // so a wrongly freed old block would really be gone.
    SystemMemory = {NoMemory, CAllocatorMemory.free, NeverInPlace};
    EXPECT_EQ(CheckerReallocMem(old, 4000), nullptr);
    EXPECT_EQ(Header(old)->Size, 40);
    EXPECT_EQ(Tail(old), Header(old));
    EXPECT_EQ(static_cast<unsigned char*>(old)[39], 40);
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{old});
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, ABlockWithBothGuardsGoneIsNotResized)
{
    auto* data = static_cast<unsigned char*>(Filled(20));
    Header(data)->SelfPtr = nullptr;
    std::memset(data + 20, 0, TailSize);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckerReallocMem(data, 4000), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{data});
    // The front guard alone makes the block releasable again for the clean-up.
    Header(data)->SelfPtr = Header(data);
}

TEST_F(BlocksTest, SizesNoBlockCanHoldAreRefusedWithNothingLinked)
{
    void* kept = CheckerGetMem(8, InsideCaller);
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // The second size is the smallest whose sum with BlockOverhead passes the largest 64-bit
    // value. The last one does not overflow, but is more than the system can give, so it tests the
    // other way of failing.
    for (std::int64_t size : {largest, largest - BlockOverhead + 1, std::int64_t{-1}, std::int64_t{1} << 60}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(CheckerGetMem(size, InsideCaller), nullptr);
        EXPECT_EQ(CheckerReallocMem(kept, size), nullptr);
    }
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{kept});
    EXPECT_EQ(Header(kept)->Size, 8);
    EXPECT_EQ(LiveBlockCount, 1);
}

TEST_F(BlocksTest, WhenTheSystemRefusesAnAllocationNothingIsLinked)
{
    SystemMemory.alloc = NoMemory;
    EXPECT_EQ(CheckerGetMem(8, InsideCaller), nullptr);
    // An empty list is the sentinel pointing at itself.
    EXPECT_EQ(BlockList.Next, &BlockList);
    EXPECT_EQ(LiveBlockCount, 0);
}

TEST_F(BlocksTest, WhenTheSystemRefusesAReleaseTheBlockIsUnlinkedButStillCounted)
{
    void* data = CheckerGetMem(8, InsideCaller);
    SystemMemory.free = RefuseRelease;
    EXPECT_EQ(CheckerFreeMem(data), 5);
    EXPECT_EQ(BlockList.Next, &BlockList);
    EXPECT_EQ(LiveBlockCount, 1);
    // The refused release left the memory allocated and the block out of the list, where the
    // clean-up cannot find it. It is freed here from its header, where the allocation starts, and
    // the count is reset by hand for the final check.
    std::free(Header(data));
    LiveBlockCount = 0;
}

TEST_F(BlocksTest, AnAddressBelowTheHeaderSizeIsNoBlock)
{
    void* kept = CheckerGetMem(8, InsideCaller);
    // Stepping back by HeaderSize from this address would wrap below zero, so it has to be turned
    // down before any header is read.
    void* bogus = reinterpret_cast<void*>(HeaderSize - 8);
    testing::internal::CaptureStderr();
    EXPECT_NE(CheckerFreeMem(bogus), 0);
    EXPECT_EQ(CheckerReallocMem(bogus, 8), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ListFromOldest(), std::vector<void*>{kept});
    EXPECT_EQ(LiveBlockCount, 1);
}

// The main thread installed the checker and is the one its list lock favours; the second
// thread takes the lock the other way: first a few times while the favour lasts, then often
// enough that it ends on the way.
TEST_F(BlocksTest, TwoThreadsTakingAndReleasingBlocksAtOnceKeepTheListWhole)
{
    auto work = [](const std::atomic<bool>& start, unsigned seed, unsigned steps) {
        std::vector<void*> held;
        while (!start.load())
            ;
        for (unsigned step = 0; step < steps; ++step) {
            // Multiplier and increment are both odd, so the lowest bit flips at each step. Once
            // four blocks are held, the thread takes and releases in turn and holds only a few
            // while the list changes constantly.
            seed = seed * 1103515245u + 12345u;
            if (held.size() < 4 || seed % 2 != 0) {
                held.push_back(CheckerGetMem(16 + step % 50, InsideCaller));
            } else {
                // The index comes from higher bits, as the lowest one has already decided the
                // branch.
                const std::size_t at = (seed >> 8) % held.size();
                EXPECT_EQ(CheckerFreeMem(held[at]), 0);
                // The last block fills the gap; the order in held does not matter, since it is
                // sorted before the comparison.
                held[at] = held.back();
                held.pop_back();
            }
        }
        return held;
    };
    struct TCase {
        unsigned mainSteps, otherSteps;
    };
    for (const TCase& testCase : {TCase{300000, 200}, TCase{200000, 200000}}) {
        SCOPED_TRACE(testCase.otherSteps);
        std::atomic<bool> start{false};
        std::vector<void*> othersHeld;
        std::thread other([&] { othersHeld = work(start, 7, testCase.otherSteps); });
        start = true;
        std::vector<void*> held = work(start, 11, testCase.mainSteps);
        // othersHeld is written by the other thread and may be read only after this.
        other.join();

        held.insert(held.end(), othersHeld.begin(), othersHeld.end());
        std::vector<void*> listed = ListFromOldest();
        EXPECT_EQ(LiveBlockCount, static_cast<std::int64_t>(held.size()));
        // How the threads interleave decides the list's order, so only the set of blocks can be
        // compared.
        std::sort(held.begin(), held.end());
        std::sort(listed.begin(), listed.end());
        ASSERT_EQ(listed, held);
        // The list was read through Prev above; this checks that the Next links agree with it.
        for (TBlockLinks* links = BlockList.Next; links != &BlockList; links = links->Next)
            ASSERT_EQ(links->Next->Prev, links);
        for (void* data : held)
            CheckerFreeMem(data);
    }
}

} // namespace
