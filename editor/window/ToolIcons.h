#pragma once
#include <QIcon>

// The pictures of the two tool buttons, 16 x 16 with transparent parts: a pencil and a square
// drawn with a dotted line (assets/icons).
QIcon PenIcon();
QIcon SelectionIcon();
