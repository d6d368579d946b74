#include "heapcheck/SafeRead.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace DidoVuvider {
namespace {

// The kernel reports an unreadable source of a pipe write as EFAULT instead of faulting.
bool ReadThroughPipe(std::uintptr_t address, void* into, std::size_t length)
{
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    const bool copied =
        write(pipe[1], reinterpret_cast<const void*>(address), length) == static_cast<ssize_t>(length) &&
        read(pipe[0], into, length) == static_cast<ssize_t>(length);
    close(pipe[0]);
    close(pipe[1]);
    return copied;
}

} // namespace

bool SafeRead(std::uintptr_t address, void* into, std::size_t length)
{
    iovec local = {into, length};
    iovec remote = {reinterpret_cast<void*>(address), length};
    const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (copied == static_cast<ssize_t>(length))
        return true;
    if (copied >= 0 || errno == EFAULT)
        return false;
    // A sandbox may forbid the call itself; pipes are always there.
    return length <= 4096 && ReadThroughPipe(address, into, length);
}

} // namespace DidoVuvider
