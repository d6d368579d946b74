#pragma once

#include <string>

namespace DidoVuvider {

// The class of the polymorphic object that may begin at data, read from the virtual
// table that its first word would point to inside the executable's image; empty when
// the first word points elsewhere or the reading finds nothing readable.
std::string GuessClassName(const void* data);

} // namespace DidoVuvider
