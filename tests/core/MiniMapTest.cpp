#include "Fixtures.h"
#include "render/MiniMap.h"

#include <gtest/gtest.h>

TEST(MiniMap, MarksTheScreensUnderTheView)
{
    struct Case { int width, height, viewX, viewY; const char* text; };
    for (const Case& c : {
             Case{512, 448, 0, 0, "■■\r\n■■\r\n"},
             Case{512, 448, -1, 0, "■□\r\n■□\r\n"},
             Case{768, 224, 1, 0, "□■■\r\n"},
             Case{768, 672, 1, 1, "□□□\r\n□■■\r\n□■■\r\n"},
             Case{512, 448, 3, 0, "□□\r\n□□\r\n"},   // a view left beyond a smaller stage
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
