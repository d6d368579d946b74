#include <string>

#include "heapcheck/DidoVuvider.h"

namespace DidoVuvider {
namespace {

constexpr std::string_view Rule = "-----------------------------------------------------------------------------";
// Columns: address 0-7, "|" 9, byte i in 11+3i and 12+3i with "-" between bytes 7 and 8
// in column 34, "|" 59, the bytes as characters in 61-76.
constexpr std::string_view DataLineTemplate =
    "12345678 |                        -                        | ????????????????";
constexpr std::size_t LineWidth = 77;
static_assert(Rule.size() == LineWidth && DataLineTemplate.size() == LineWidth);
static_assert(DataLineTemplate[9] == '|' && DataLineTemplate[34] == '-' && DataLineTemplate[59] == '|');

constexpr int BytesPerLine = 16;
constexpr unsigned char FirstShownCharacter = 26;

} // namespace

void PutHex(char* Place, std::uint64_t Value, int Digits)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    for (int Digit = Digits - 1; Digit >= 0; --Digit) {
        Place[Digit] = HexDigits[Value & 0xF];
        Value >>= 4;
    }
}

void DumpBlock(const void* Data, std::int64_t Size, std::string_view Title)
{
    ActiveReport->WriteLine(Rule);
    ActiveReport->WriteLine(" ADDRESS | " + std::string(Title) + "(size:" + std::to_string(Size) + ")");
    ActiveReport->WriteLine(Rule);
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    for (std::int64_t Row = 0; Row * BytesPerLine < Size; ++Row) {
        char Line[LineWidth];
        DataLineTemplate.copy(Line, LineWidth);
        PutHex(Line, reinterpret_cast<std::uintptr_t>(Bytes + Row * BytesPerLine), 8);
        for (int Column = 0; Column < BytesPerLine; ++Column) {
            const std::int64_t At = Row * BytesPerLine + Column;
            if (At >= Size) {
                Line[61 + Column] = ' ';
                continue;
            }
            PutHex(Line + 11 + 3 * Column, Bytes[At], 2);
            if (Bytes[At] >= FirstShownCharacter)
                Line[61 + Column] = static_cast<char>(Bytes[At]);
        }
        ActiveReport->WriteLine(std::string_view(Line, LineWidth));
    }
    ActiveReport->WriteLine(Rule);
}

} // namespace DidoVuvider
