#include "platform/AvailableMemory.h"

#include <cstdio>
#include <cstring>

std::optional<int64_t> AvailableMemory()
{
    if (AvailableMemoryHook)
        return AvailableMemoryHook();
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (!meminfo)
        return std::nullopt;
    std::optional<int64_t> available;
    char line[256];
    while (std::fgets(line, sizeof line, meminfo)) {
        long long kilobytes = 0;
        if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%lld", &kilobytes) == 1) {
            available = int64_t(kilobytes) * 1024;
            break;
        }
    }
    std::fclose(meminfo);
    return available;
}
