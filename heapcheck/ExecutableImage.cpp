/*
 * Finds the running executable through the kernel's /proc/self/exe link and cuts its folder from
 * that path.
 */
#include "heapcheck/ExecutableImage.h"

#include <limits.h>
#include <unistd.h>

namespace DidoVuvider {

std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently, so a completely filled buffer counts as a failure.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

std::string ExecutableFolder()
{
    std::string path = ExecutablePath();
    path.erase(path.rfind('/') + 1); // npos + 1 == 0 leaves nothing for an empty path
    return path;
}

} // namespace DidoVuvider
