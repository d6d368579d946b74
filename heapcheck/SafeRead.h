#pragma once

#include <cstddef>
#include <cstdint>

namespace DidoVuvider {

// Copies length bytes from address, or answers false when any of them cannot be read:
// a wrong address costs an answer, never a fault.
bool SafeRead(std::uintptr_t address, void* into, std::size_t length);

} // namespace DidoVuvider
