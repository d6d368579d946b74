#include "heapcheck/ListLock.h"

#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace DidoVuvider::ListLock {
namespace {

// Orders the other threads among themselves, and every thread once the favour has ended.
std::atomic_flag SpinLock = ATOMIC_FLAG_INIT;

// Entries of other threads while the favour lasts; past this many, the system calls they
// cost outweigh what the favoured thread saves.
constexpr int OtherEntriesWhileFavouring = 256;
int OtherEntries = 0; // under SpinLock

bool Membarrier(int command) { return syscall(SYS_membarrier, command, 0, 0) == 0; }

// The lock is held for a few instructions, except by the exit report, which holds it while
// the user answers: a thread that has waited long sleeps between tries.
void Pause(int tries)
{
    if (tries < 1024) {
        if (tries % 64 == 0)
            sched_yield();
        return;
    }
    const timespec wait = {0, 200'000};
    nanosleep(&wait, nullptr);
}

void TakeSpinLock()
{
    for (int tries = 1; SpinLock.test_and_set(std::memory_order_acquire); ++tries)
        Pause(tries);
}

} // namespace

void FavourThisThread()
{
    IsFavoured = true;
    Favouring.store(Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED), std::memory_order_relaxed);
}

// Another thread claims the list, or the favour has ended on the way in.
THow EnterFavouredSlowly()
{
    for (;;) {
        FavouredInside.store(false, std::memory_order_release);
        if (!Favouring.load(std::memory_order_acquire)) {
            TakeSpinLock();
            return THow::SpinLock;
        }
        for (int tries = 1; OthersClaim.load(std::memory_order_acquire); ++tries) {
            if (!Favouring.load(std::memory_order_acquire))
                break;
            Pause(tries);
        }
        FavouredInside.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!OthersClaim.load(std::memory_order_acquire))
            return THow::Favoured;
    }
}

THow EnterOther()
{
    TakeSpinLock();
    if (!Favouring.load(std::memory_order_acquire))
        return THow::SpinLock;
    OthersClaim.store(true, std::memory_order_relaxed);
    // A full barrier on every running thread of the process, this one included: from here
    // on the favoured thread sees the claim, or this thread sees it inside.
    Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED); // it does not fail once registered
    for (int tries = 1; FavouredInside.load(std::memory_order_acquire); ++tries)
        Pause(tries);
    if (++OtherEntries < OtherEntriesWhileFavouring)
        return THow::SpinLockAndClaim;
    // The favour ends. The claim stays: a favoured thread on its way in with the old answer
    // sees it, goes the slow way and finds the favour over.
    Favouring.store(false, std::memory_order_release);
    return THow::SpinLock;
}

void LeaveOther(THow how)
{
    if (how == THow::SpinLockAndClaim)
        OthersClaim.store(false, std::memory_order_release);
    SpinLock.clear(std::memory_order_release);
}

} // namespace DidoVuvider::ListLock
