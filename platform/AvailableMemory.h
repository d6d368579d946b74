#pragma once
// How much memory the system can still give. Linux grants more than it has and ends a program
// that touches too much of it, so a request far beyond what is free has to be refused before it
// is made.
#include <cstdint>
#include <functional>
#include <optional>

// Bytes the system says it can give without swapping (MemAvailable of /proc/meminfo); nothing
// when it does not say.
std::optional<int64_t> AvailableMemory();

// When set, AvailableMemory answers with it instead (tests set a figure of their own).
inline std::function<std::optional<int64_t>()> AvailableMemoryHook;
