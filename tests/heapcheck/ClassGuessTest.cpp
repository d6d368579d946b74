// The class guess reads whatever a block's first word points to, so it must name the
// program's own classes and survive every wrong guess.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "heapcheck/ClassGuess.h"
#include "heapcheck/ExecutableImage.h"

namespace {

struct TGuessedShape {
    virtual ~TGuessedShape() = default;
    int corners = 3;
};

// A virtual table look-alike inside the image whose type_info look-alike names no C++ type.
struct TFakeTypeInfo {
    const void* virtualTable;
    const char* name;
};
const TFakeTypeInfo OddTypeInfo = {nullptr, "SomethingOdd"};
const void* const OddTable[2] = {&OddTypeInfo, nullptr};

// Inside the image, but the word before it is no address at all.
const std::uintptr_t Unmapped[2] = {0xDEAD000000000000u, 0};

std::string GuessFor(std::uintptr_t firstWord) { return DidoVuvider::GuessClassName(&firstWord); }

TEST(ClassGuess, NamesAPolymorphicObjectOfTheProgram)
{
    TGuessedShape shape;
    EXPECT_EQ(DidoVuvider::GuessClassName(&shape), "(anonymous namespace)::TGuessedShape");
}

TEST(ClassGuess, AFirstWordOutsideTheImageGivesNoGuess)
{
    const auto start = reinterpret_cast<std::uintptr_t>(__executable_start);
    const auto end = reinterpret_cast<std::uintptr_t>(_end);
    int onTheStack = 0;
    for (std::uintptr_t word :
        {start - 1, end + 1, reinterpret_cast<std::uintptr_t>(&onTheStack), std::uintptr_t{0}, ~std::uintptr_t{0}})
        EXPECT_EQ(GuessFor(word), "") << std::hex << word;
}

TEST(ClassGuess, AWrongGuessInsideTheImageNeverFaults)
{
    EXPECT_EQ(GuessFor(reinterpret_cast<std::uintptr_t>(&Unmapped[1])), "");
    EXPECT_EQ(GuessFor(reinterpret_cast<std::uintptr_t>(&OddTable[1])), "SomethingOdd");
    // Both bounds are tried; what they hold is no class, and reading it must not fault.
    GuessFor(reinterpret_cast<std::uintptr_t>(__executable_start));
    GuessFor(reinterpret_cast<std::uintptr_t>(_end));
}

} // namespace
