#include "Fixtures.h"
#include "stage/BlockWrite.h"
#include "stage/Stamp.h"

#include <gtest/gtest.h>
#include <vector>

// A block two cells wider and taller than the stage, one cell beyond every edge: each cell of the
// stage takes the value over it (the hit layer its low 8 bits), listed layer after layer, column
// by column, and a stroke leaves out the cells it painted already.
TEST(BlockWrite, ABlockOverEveryEdgeWritesTheWholeStageLessWhatTheStrokePainted)
{
    struct Case {
        const char* what;
        std::vector<TLayerId> layers;
        bool stroke;
    };
    const Case cases[] = {
        {"the foreground and the hit layer", {TLayerId::Fore, TLayerId::Hit}, false},
        {"the background, (5, 6) painted in the stroke", {TLayerId::Back}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStage();
        const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
        const int32_t width = columns + 2, height = rows + 2;
        std::vector<uint16_t> values;
        for (TLayerId layer : c.layers)
            for (int32_t i = 0; i < width; ++i)
                for (int32_t j = 0; j < height; ++j)
                    values.push_back(layer == TLayerId::Hit ? uint16_t(0x300 + (i + j) % 15) : uint16_t(i * 64 + j));
        TStampStroke stroke;
        stroke.Begin();
        stroke.First(5, 6);

        TCellChanges expected;
        for (size_t k = 0; k < c.layers.size(); ++k)
            for (int32_t column = 0; column < columns; ++column)
                for (int32_t row = 0; row < rows; ++row) {
                    if (c.stroke && column == 5 && row == 6)
                        continue;
                    const size_t at = (k * size_t(width) + size_t(column + 1)) * size_t(height) + size_t(row + 1);
                    const uint16_t after = c.layers[k] == TLayerId::Hit ? uint8_t(values[at]) : values[at];
                    expected.push_back({c.layers[k], {column, row}, EmptyValue(c.layers[k]), after});
                }
        EXPECT_EQ(WriteBlock(c.layers, values, width, height, -1, -1, c.stroke ? &stroke : nullptr), expected);
        for (const TCellChange& change : expected)
            EXPECT_EQ(ReadLayerCell(change.layer, change.cell), change.after);
        EXPECT_EQ(MapBack[5][6], ChipNone); // in no layer written, or left out by the stroke
    }
}
