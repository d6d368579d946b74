#pragma once

#include <cstddef>
#include <cstdint>

namespace DidoVuvider {

// Copies Length bytes from Address, or answers false when any of them cannot be read:
// a wrong address costs an answer, never a fault.
bool SafeRead(std::uintptr_t Address, void* Into, std::size_t Length);

} // namespace DidoVuvider
