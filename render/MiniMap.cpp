#include "render/MiniMap.h"

#include "stage/Stage.h"

#include <algorithm>

namespace {

// The label shows a few dozen screens each way; a loaded stage can be millions of screens tall
// without a single cell. Rows and columns past this could never be seen, and are not built.
constexpr int32_t MostScreensShown = 1024;

} // namespace

QString MiniMapText()
{
    const int32_t screensAcross = std::min(StageWidth / ScreenWidth, MostScreensShown);
    const int32_t screensDown = std::min(StageHeight / ScreenHeight, MostScreensShown);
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
