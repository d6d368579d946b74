#include "heapcheck/ExecutableImage.h"

#include <limits.h>
#include <unistd.h>

namespace DidoVuvider {

std::string ExecutablePath()
{
    char Path[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
    if (Length <= 0 || Length == static_cast<ssize_t>(sizeof Path))
        return {};
    return std::string(Path, static_cast<std::size_t>(Length));
}

std::string ExecutableFolder()
{
    std::string Path = ExecutablePath();
    Path.erase(Path.rfind('/') + 1); // npos + 1 == 0 leaves nothing for an empty path
    return Path;
}

} // namespace DidoVuvider
