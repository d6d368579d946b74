/*
 * Takes clipboard blocks to bytes and back, and to text. Whole blocks have to return equal; then a
 * good block's bytes are spoiled in one way per case, and the reader has to give nothing rather
 * than part of a block. The bytes are an identifier, little-endian 32-bit fields from byte 8 up to
 * byte 40, and then 16-bit values, layer after layer and column by column. The offsets below let a
 * case change a field in place.
 */
#include "files/ClipFormat.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Three columns of two cells at origin (7, 9). The first value of each layer is empty, and the
// rest tell chip layers apart: 1 to 5, then 1001 to 1005. Hit values run from 251 to 255, the top
// of what 8 bits hold.
TClipBlock SampleBlock(int32_t layers, TLayerId layer)
{
    TClipBlock block{layers, layer, 3, 2, {7, 9}, {}};
    for (int32_t k = 0; k < layers; ++k)
        for (uint16_t v = 0; v < 6; ++v)
            block.values.push_back(block.LayerAt(k) == TLayerId::Hit ? uint16_t(v == 0 ? HitNone : 250 + v)
                                                                     : uint16_t(v == 0 ? ChipNone : 1000 * k + v));
    return block;
}

// Offsets of the header's fields.
constexpr int Version = 8, Layers = 12, Layer = 16, Width = 20, Height = 24, Column = 28, Row = 32, Count = 36,
              Values = 40;

// Writing through data() gives the array its own copy of shared bytes, so a spoiled copy leaves
// its base as it was.
void Put(QByteArray& bytes, int at, uint32_t value) { qToLittleEndian(value, bytes.data() + at); }

} // namespace

TEST(ClipFormat, EveryKindOfBlockComesBackAsItWent)
{
    for (const TClipBlock& block : {SampleBlock(1, TLayerId::Back), SampleBlock(1, TLayerId::Fore),
             SampleBlock(1, TLayerId::Hit), SampleBlock(3, TLayerId::Back)}) {
        const std::optional<QByteArray> bytes = ClipBlockBytes(block);
        ASSERT_TRUE(bytes);
        // Two bytes a value: the three-layer sample has 18 and takes 40 + 36 = 76 bytes.
        EXPECT_EQ(bytes->size(), Values + qsizetype(block.values.size()) * 2);
        EXPECT_EQ(ReadClipBlock(*bytes), block);
    }
    // The largest block there may be, and one value more.
    TClipBlock largest{1, TLayerId::Back, 1024, 1024, {0, 0}, std::vector<uint16_t>(ClipMaxValues, 7)};
    ASSERT_TRUE(ClipBlockBytes(largest));
    EXPECT_EQ(ReadClipBlock(*ClipBlockBytes(largest)), largest);
    largest.height = 1025;
    largest.values.resize(size_t(1024) * 1025);
    EXPECT_FALSE(ClipBlockBytes(largest));
    EXPECT_FALSE(ClipBlockBytes(TClipBlock{})); // no cells
}

TEST(ClipFormat, CraftedBytesAreRefusedWhole)
{
    const QByteArray good = *ClipBlockBytes(SampleBlock(1, TLayerId::Hit));
    const QByteArray goodAll = *ClipBlockBytes(SampleBlock(3, TLayerId::Back));
    struct Case {
        const char* what;
        QByteArray base;
        std::function<void(QByteArray&)> spoil;
    };
    // In the last case 12 * 2 bytes skip two chip layers of 6 values each and land on the first
    // hit value.
    const Case cases[] = {
        {"empty", good, [](QByteArray& b) { b.clear(); }},
        {"header cut short", good, [](QByteArray& b) { b.truncate(Values - 1); }},
        {"values cut short", good, [](QByteArray& b) { b.chop(1); }},
        {"a byte too many", good, [](QByteArray& b) { b.append('\0'); }},
        {"another identifier", good, [](QByteArray& b) { b[0] = 'X'; }},
        {"a newer version", good, [](QByteArray& b) { Put(b, Version, 2); }},
        {"two layers", goodAll, [](QByteArray& b) { Put(b, Layers, 2); }},
        {"no layer named", good, [](QByteArray& b) { Put(b, Layer, 3); }},
        {"a layer named beside all three", goodAll, [](QByteArray& b) { Put(b, Layer, 1); }},
        {"no width", good, [](QByteArray& b) { Put(b, Width, 0); }},
        {"width and height that do not make the count", good, [](QByteArray& b) { Put(b, Width, 2); }},
        {"a product that wraps in 32 bits", good,
            [](QByteArray& b) {
                // 65536 x 65536 is 2^32, which comes to 0 in 32 bits, while the count field still
                // says 6.
                Put(b, Width, 0x10000);
                Put(b, Height, 0x10000);
            }},
        {"a huge count with its bytes missing", good,
            [](QByteArray& b) {
                // Product and count agree here at 16,777,216, but only the 12 bytes of the
                // sample's values follow.
                Put(b, Width, 4096);
                Put(b, Height, 4096);
                Put(b, Count, 4096 * 4096);
            }},
        {"more values than a paste may hold", good,
            [](QByteArray& b) {
                // Count, product and byte length all agree, so none of them is a reason to refuse
                // the block.
                Put(b, Width, ClipMaxValues + 1);
                Put(b, Height, 1);
                Put(b, Count, ClipMaxValues + 1);
                b.resize(Values + qsizetype(ClipMaxValues + 1) * 2);
            }},
        {"a column beyond any stage", good, [](QByteArray& b) { Put(b, Column, 0x80000000u); }},
        {"a row beyond any stage", good, [](QByteArray& b) { Put(b, Row, 0xFFFFFFFFu); }},
        {"a hit value the hit layer cannot hold", good, [](QByteArray& b) { Put(b, Values, 256); }},
        {"a hit value in the hit layer of an all-layer block", goodAll,
            [](QByteArray& b) { qToLittleEndian(uint16_t(300), b.data() + Values + 12 * 2); }},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.base;
        c.spoil(bytes);
        EXPECT_EQ(ReadClipBlock(bytes), std::nullopt) << c.what;
    }
    // Chips may be any 16-bit value, as the stage's layers hold them.
    QByteArray chips = *ClipBlockBytes(SampleBlock(1, TLayerId::Fore));
    qToLittleEndian(uint16_t(0xFFFE), chips.data() + Values);
    EXPECT_TRUE(ReadClipBlock(chips));
}

TEST(ClipFormat, TextHasARowALineTabsBetweenAndMinusOneForEmpty)
{
    TClipBlock block = SampleBlock(1, TLayerId::Fore); // columns (-1, 1), (2, 3), (4, 5)
    EXPECT_EQ(ClipBlockText(block), QStringLiteral("-1\t2\t4\n1\t3\t5\n"));
    EXPECT_EQ(ClipBlockText(SampleBlock(3, TLayerId::Back)),
        QStringLiteral("-1\t2\t4\n1\t3\t5\n\n-1\t1002\t1004\n1001\t1003\t1005\n\n-1\t252\t254\n251\t253\t255\n"));
    block.width = 512;
    block.height = 129;
    // 512 x 129 is 66,048 cells, and a block of that size gives no text.
    block.values.assign(size_t(512) * 129, 1);
    EXPECT_TRUE(ClipBlockText(block).isEmpty());
}
