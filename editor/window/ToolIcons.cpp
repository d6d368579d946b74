#include "editor/window/ToolIcons.h"

namespace {

// The pictures are compiled into the editor, so a button never goes without its icon; each at
// 16 pixels and, drawn anew, at 32 for screens of twice the density (and the scales between).
QIcon IconFrom(const QString& name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(name));
    icon.addFile(QStringLiteral(":/icons/%1@2x.png").arg(name));
    return icon;
}

} // namespace

QIcon PenIcon() { return IconFrom(QStringLiteral("pen")); }

QIcon SelectionIcon() { return IconFrom(QStringLiteral("select")); }
