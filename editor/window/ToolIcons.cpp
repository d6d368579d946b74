#include "editor/window/ToolIcons.h"

// The pictures are compiled into the editor, so a button never goes without its icon.
QIcon PenIcon() { return QIcon(QStringLiteral(":/icons/pen.png")); }

QIcon SelectionIcon() { return QIcon(QStringLiteral(":/icons/select.png")); }
