#pragma once
#include <QIcon>

// The pictures of the two tool buttons, 16 x 16 with transparent parts, drawn here.
QIcon PenIcon();
QIcon SelectionIcon();
