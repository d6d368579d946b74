#include "render/MiniMap.h"

#include "stage/Stage.h"

QString MiniMapText()
{
    const int32_t screensAcross = StageWidth / ScreenWidth, screensDown = StageHeight / ScreenHeight;
    QString text;
    for (int32_t i = 0; i < screensDown; ++i) {
        const bool rowInView = i == ViewPosY || int64_t(i) == int64_t(ViewPosY) + 1;
        for (int32_t j = 0; j < screensAcross; ++j) {
            const bool inView = rowInView && (j == ViewPosX || int64_t(j) == int64_t(ViewPosX) + 1);
            text += inView ? u'■' : u'□';
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}
