#pragma once
#include <QString>

// One character per screen of the stage, "■" for the screens under the view and "□" for the
// others, every row ended by "\r\n".
QString MiniMapText();
