/*
 * Checks the text map of the stage: one mark for each whole 256 by 224 screen, filled where the
 * two by two screens at the view position cover it, and a line break after each row. The stage
 * size is set through its globals alone, so the layers are not resized.
 */
#include "Fixtures.h"
#include "render/MiniMap.h"

#include <gtest/gtest.h>

TEST(MiniMap, MarksTheScreensUnderTheView)
{
    struct Case {
        int width, height, viewX, viewY;
        const char* text;
    };
    for (const Case& c : {
             Case{512, 448, 0, 0, "■■\r\n■■\r\n"},
             Case{512, 448, -1, 0, "■□\r\n■□\r\n"},
             Case{768, 224, 1, 0, "□■■\r\n"},
             Case{768, 672, 1, 1, "□□□\r\n□■■\r\n□■■\r\n"},
             Case{512, 448, 3, 0, "□□\r\n□□\r\n"}, // a view left beyond a smaller stage
             Case{512, 0, 0, 0, ""},
             Case{320, 230, 0, -1, "■\r\n"},
         }) {
        FreshStage();
        StageWidth = c.width;
        StageHeight = c.height;
        ViewPosX = c.viewX;
        ViewPosY = c.viewY;
        EXPECT_EQ(MiniMapText(), QString::fromUtf8(c.text)) << c.width << "x" << c.height;
    }
}

TEST(MiniMap, BuildsNoMoreThanTheLabelCouldEverShow)
{
    FreshStage();
    StageWidth = 0; // a stage without cells, millions of screens tall
    StageHeight = INT32_MAX;
    EXPECT_EQ(MiniMapText(), QStringLiteral("\r\n").repeated(1024));
    StageWidth = INT32_MAX;
    StageHeight = 224;
    const QString row = MiniMapText();
    // INT32_MAX / 256 would give 8388607 marks, but the row stops at 1024, plus two characters for
    // the line break.
    EXPECT_EQ(row.size(), 1024 + 2);
    EXPECT_TRUE(row.startsWith(QStringLiteral("■■□")));
}
