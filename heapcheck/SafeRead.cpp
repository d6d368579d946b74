#include "heapcheck/SafeRead.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace DidoVuvider {
namespace {

// The kernel reports an unreadable source of a pipe write as EFAULT instead of faulting.
bool ReadThroughPipe(std::uintptr_t Address, void* Into, std::size_t Length)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return false;
    const bool Read = write(Pipe[1], reinterpret_cast<const void*>(Address), Length) == static_cast<ssize_t>(Length) &&
        read(Pipe[0], Into, Length) == static_cast<ssize_t>(Length);
    close(Pipe[0]);
    close(Pipe[1]);
    return Read;
}

} // namespace

bool SafeRead(std::uintptr_t Address, void* Into, std::size_t Length)
{
    iovec Local = {Into, Length};
    iovec Remote = {reinterpret_cast<void*>(Address), Length};
    const ssize_t Copied = process_vm_readv(getpid(), &Local, 1, &Remote, 1, 0);
    if (Copied == static_cast<ssize_t>(Length))
        return true;
    if (Copied >= 0 || errno == EFAULT)
        return false;
    // A sandbox may forbid the call itself; pipes are always there.
    return Length <= 4096 && ReadThroughPipe(Address, Into, Length);
}

} // namespace DidoVuvider
