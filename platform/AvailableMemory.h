#pragma once
// How much memory the program may still take. Linux grants more than it has and ends a program
// that touches too much of it, and a control group's limit ends it the same way however much
// the machine has free, so a request beyond what is left has to be refused before it is made.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

// The least of what the system can give without swapping (MemAvailable of /proc/meminfo) and,
// for every control group that holds the process (its own and each above it, up to the root of
// the hierarchy as mounted), that group's memory limit less its usage: cgroup v2's memory.max
// and memory.current, v1's memory.limit_in_bytes and memory.usage_in_bytes. Nothing when none of
// them can be read.
std::optional<int64_t> AvailableMemory();

// The same for a system whose /proc is at `proc` and whose mount points lie below `root`
// (tests hand it folders of their own).
std::optional<int64_t> AvailableMemoryIn(const std::filesystem::path& proc, const std::filesystem::path& root);

// A control group that may limit the process's memory, and the files of its limit and usage.
struct TMemoryGroup {
    std::filesystem::path folder;
    bool version2 = false;

    std::filesystem::path LimitFile() const { return folder / (version2 ? "memory.max" : "memory.limit_in_bytes"); }
    std::filesystem::path UsageFile() const { return folder / (version2 ? "memory.current" : "memory.usage_in_bytes"); }
};

// The groups whose limits hold the process, found as AvailableMemoryIn finds them: in each
// hierarchy that can hold the memory controller, the process's own group first, then each above
// it. A group the mount does not show (inside a container the path may be "/" while the mount's
// root is the container's group) counts as the mount's root.
std::vector<TMemoryGroup> MemoryGroupsIn(const std::filesystem::path& proc, const std::filesystem::path& root);

// Throws std::bad_alloc, before anything is allocated, when `bytes` more are beyond
// AvailableMemory(): Linux would grant them, then end the program as they are filled. Nothing is
// refused when the figure cannot be read.
void CheckMemoryFor(int64_t bytes);

// When set, AvailableMemory answers with it instead (tests set a figure of their own).
inline std::function<std::optional<int64_t>()> AvailableMemoryHook;
