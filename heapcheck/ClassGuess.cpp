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
bool ReadName(std::uintptr_t Address, char (&Name)[LongestName])
{
    const std::size_t PageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t Have = 0;
    while (Have < LongestName) {
        const std::size_t ToPageEnd = PageSize - (Address + Have) % PageSize;
        const std::size_t Piece = std::min(ToPageEnd, LongestName - Have);
        if (!SafeRead(Address + Have, Name + Have, Piece))
            return false;
        if (std::memchr(Name + Have, '\0', Piece) != nullptr)
            return true;
        Have += Piece;
    }
    return false;
}

} // namespace

std::string GuessClassName(const void* Data)
{
    // The object's first word points just past the type_info pointer of its virtual table;
    // that type_info's second word is its mangled name.
    std::uintptr_t VirtualTable = 0, TypeInfo = 0, NameAddress = 0;
    if (!SafeRead(reinterpret_cast<std::uintptr_t>(Data), &VirtualTable, sizeof VirtualTable) ||
        !InsideImage(VirtualTable) || !SafeRead(VirtualTable - sizeof TypeInfo, &TypeInfo, sizeof TypeInfo) ||
        !SafeRead(TypeInfo + sizeof(void*), &NameAddress, sizeof NameAddress))
        return {};
    char Name[LongestName];
    if (!ReadName(NameAddress, Name))
        return {};
    const char* Mangled = Name[0] == '*' ? Name + 1 : Name; // '*' marks a name local to its unit
    if (*Mangled == '\0')
        return {};
    int Status = 0;
    char* Demangled = abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status);
    std::string Guess = Status == 0 && Demangled != nullptr ? Demangled : Mangled;
    std::free(Demangled);
    return Guess;
}

} // namespace DidoVuvider
