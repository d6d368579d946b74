/*
 * Prints a block of memory as a table of hex digits and characters, row by row, through the report
 * object that ActiveReport points to, which must be set before DumpBlock runs. Each row starts as
 * a copy of one fixed template, and PutHex then overwrites the address and byte fields in place.
 */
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

// Fills the places from right to left, so short values get leading zeros and higher digits are
// dropped: 0x1A2 with two digits gives "A2". No terminating zero is written.
void PutHex(char* Place, std::uint64_t Value, int Digits)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    for (int digit = Digits - 1; digit >= 0; --digit) {
        Place[digit] = HexDigits[Value & 0xF];
        Value >>= 4;
    }
}

void DumpBlock(const void* Data, std::int64_t Size, std::string_view Title)
{
    ActiveReport->WriteLine(Rule);
    ActiveReport->WriteLine(" ADDRESS | " + std::string(Title) + "(size:" + std::to_string(Size) + ")");
    ActiveReport->WriteLine(Rule);
    const auto* bytes = static_cast<const unsigned char*>(Data);
    // A size of 0 prints no rows; 20 prints two, the second with four bytes.
    for (std::int64_t row = 0; row * BytesPerLine < Size; ++row) {
        char line[LineWidth];
        DataLineTemplate.copy(line, LineWidth);
        // Eight digits hold the low 32 bits of the address.
        PutHex(line, reinterpret_cast<std::uintptr_t>(bytes + row * BytesPerLine), 8);
        for (int column = 0; column < BytesPerLine; ++column) {
            const std::int64_t at = row * BytesPerLine + column;
            // Past the block's end the hex field is already blank in the template, but its "?"
            // must be cleared.
            if (at >= Size) {
                line[61 + column] = ' ';
                continue;
            }
            PutHex(line + 11 + 3 * column, bytes[at], 2);
            // Lower values keep the template's "?", so a line feed in the data cannot break the
            // row.
            if (bytes[at] >= FirstShownCharacter)
                line[61 + column] = static_cast<char>(bytes[at]);
        }
        ActiveReport->WriteLine(std::string_view(line, LineWidth));
    }
    ActiveReport->WriteLine(Rule);
}

} // namespace DidoVuvider
