#pragma once

#include <cstdint>
#include <string>

// Where the running executable lies on disk and in memory.
extern "C" const char __executable_start[]; // provided by the linker: the image's first byte
extern "C" const char _end[]; // and the end of its last segment

namespace DidoVuvider {

// Both bounds included.
inline bool InsideImage(std::uintptr_t address)
{
    return address >= reinterpret_cast<std::uintptr_t>(__executable_start) &&
        address <= reinterpret_cast<std::uintptr_t>(_end);
}

// The full path of the running executable; empty when the system does not tell.
std::string ExecutablePath();

// The folder of the running executable, with its trailing "/".
std::string ExecutableFolder();

} // namespace DidoVuvider
