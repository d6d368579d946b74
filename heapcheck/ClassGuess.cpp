#include "heapcheck/ClassGuess.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "heapcheck/ExecutableImage.h"
#include "heapcheck/SafeRead.h"

namespace DidoVuvider {
namespace {

constexpr std::size_t LongestName = 512;

// Reads a NUL-terminated text page by page, so a name that ends just before an unmapped
// page is still found.
bool ReadName(std::uintptr_t address, char (&name)[LongestName])
{
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t have = 0;
    while (have < LongestName) {
        const std::size_t toPageEnd = pageSize - (address + have) % pageSize;
        const std::size_t piece = std::min(toPageEnd, LongestName - have);
        if (!SafeRead(address + have, name + have, piece))
            return false;
        if (std::memchr(name + have, '\0', piece) != nullptr)
            return true;
        have += piece;
    }
    return false;
}

} // namespace

std::string GuessClassName(const void* data)
{
    // The object's first word points just past the type_info pointer of its virtual table;
    // that type_info's second word is its mangled name.
    std::uintptr_t virtualTable = 0, typeInfo = 0, nameAddress = 0;
    if (!SafeRead(reinterpret_cast<std::uintptr_t>(data), &virtualTable, sizeof virtualTable) ||
        !InsideImage(virtualTable) || !SafeRead(virtualTable - sizeof typeInfo, &typeInfo, sizeof typeInfo) ||
        !SafeRead(typeInfo + sizeof(void*), &nameAddress, sizeof nameAddress))
        return {};
    char name[LongestName];
    if (!ReadName(nameAddress, name))
        return {};
    const char* mangled = name[0] == '*' ? name + 1 : name; // '*' marks a name local to its unit
    if (*mangled == '\0')
        return {};
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string guess = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return guess;
}

} // namespace DidoVuvider
