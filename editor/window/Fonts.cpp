#include "editor/window/Fonts.h"

#include <QFont>
#include <QString>
#include <fontconfig/fontconfig.h>
#include <system_error>
#include <thread>

namespace {

std::thread fontConfigurationReader;

} // namespace

void SubstituteWindowFonts()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

void StartReadingFontConfiguration()
{
    if (fontConfigurationReader.joinable())
        return;
    // The font database reads the same configuration on first use and takes this one once it is
    // there; should the thread not start, it simply reads it itself.
    try {
        fontConfigurationReader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

void WaitForFontConfiguration()
{
    if (fontConfigurationReader.joinable())
        fontConfigurationReader.join();
}
