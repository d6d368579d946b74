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
    int Corners = 3;
};

// A virtual table look-alike inside the image whose type_info look-alike names no C++ type.
struct TFakeTypeInfo {
    const void* VirtualTable;
    const char* Name;
};
const TFakeTypeInfo OddTypeInfo = {nullptr, "SomethingOdd"};
const void* const OddTable[2] = {&OddTypeInfo, nullptr};

// Inside the image, but the word before it is no address at all.
const std::uintptr_t Unmapped[2] = {0xDEAD000000000000u, 0};

std::string GuessFor(std::uintptr_t FirstWord) { return DidoVuvider::GuessClassName(&FirstWord); }

TEST(ClassGuess, NamesAPolymorphicObjectOfTheProgram)
{
    TGuessedShape Shape;
    EXPECT_EQ(DidoVuvider::GuessClassName(&Shape), "(anonymous namespace)::TGuessedShape");
}

TEST(ClassGuess, AFirstWordOutsideTheImageGivesNoGuess)
{
    const auto Start = reinterpret_cast<std::uintptr_t>(__executable_start);
    const auto End = reinterpret_cast<std::uintptr_t>(_end);
    int OnTheStack = 0;
    for (std::uintptr_t Word :
        {Start - 1, End + 1, reinterpret_cast<std::uintptr_t>(&OnTheStack), std::uintptr_t{0}, ~std::uintptr_t{0}})
        EXPECT_EQ(GuessFor(Word), "") << std::hex << Word;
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
