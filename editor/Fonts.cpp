/*
 * Registers substitute families with QFont, used when the requested one is missing.
 */
#include "editor/Fonts.h"

#include <QFont>
#include <QString>

void SubstituteWindowFonts()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}
