#pragma once

#include <sys/single_threaded.h>

#include <atomic>

// The lock of the block list, taken only once the process has a second thread. Nearly every
// tracked block is taken and released by the main thread, so the lock favours one thread:
// that thread enters with two plain stores and a load, no locked instruction. Another
// thread first takes a spin lock that orders the others among themselves, then claims the
// list, makes the favoured thread's stores visible with an asymmetric barrier (membarrier)
// and waits until that thread is out. When another thread has entered often, or membarrier
// is not there, the favour ends and every thread takes the spin lock.
namespace DidoVuvider::ListLock {

// Makes the calling thread the favoured one. Called once, before a second thread exists.
void FavourThisThread();

inline std::atomic<bool> Favouring{false};
inline std::atomic<bool> FavouredInside{false}; // written by the favoured thread only
inline std::atomic<bool> OthersClaim{false}; // left set for good when the favour ends
inline thread_local bool IsFavoured = false;

enum class THow : unsigned char { NotLocked, Favoured, SpinLock, SpinLockAndClaim };

THow EnterFavouredSlowly();
THow EnterOther();
void LeaveOther(THow how);

inline THow Enter()
{
    if (__libc_single_threaded)
        return THow::NotLocked;
    if (IsFavoured && Favouring.load(std::memory_order_relaxed)) {
        FavouredInside.store(true, std::memory_order_relaxed);
        // Only the compiler may not move the load above the store: the other side's
        // membarrier orders them in the processor.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!OthersClaim.load(std::memory_order_acquire)) [[likely]]
            return THow::Favoured;
        return EnterFavouredSlowly();
    }
    return EnterOther();
}

inline void Leave(THow how)
{
    if (how == THow::Favoured)
        FavouredInside.store(false, std::memory_order_release);
    else if (how != THow::NotLocked)
        LeaveOther(how);
}

} // namespace DidoVuvider::ListLock

namespace DidoVuvider {

class TListGuard {
public:
    TListGuard() : how_(ListLock::Enter()) { }
    ~TListGuard() { ListLock::Leave(how_); }
    TListGuard(const TListGuard&) = delete;
    TListGuard& operator=(const TListGuard&) = delete;

private:
    const ListLock::THow how_;
};

} // namespace DidoVuvider
