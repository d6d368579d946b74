#pragma once
// The stage as a Tiled map (TMX): orthogonal, 16 x 16 tiles, the layers "background",
// "foreground" and, when there are hit chips, "hit", each as CSV tile data.
//
// So that other editors show what the layout picture shows: the map's background colour is the
// sheet's entry 15; the background layer uses a tileset on the sheet without a transparent
// colour; the foreground layer a second tileset on the same picture whose transparent colour is
// entry 255 (exact when no other entry has that colour). The hit layer is hidden, as hit values
// never appear in the layout picture, and its tileset is a copy of the hit chips in the sheet's
// palette, since the editor draws hit chip indices with the sheet's colours.
#include "platform/Bitmap.h"

#include <QByteArray>
#include <QString>

struct TTmxImages {
    const TBitmap& sheet;
    QString sheetSource; // as written in the map: relative to the map file
    const TBitmap* hitChips; // absent: no hit layer
    QString hitChipsSource;
};

struct TTmxMap {
    QByteArray document;
    int64_t cellsWithoutTile = 0; // chips or hit values whose 16 x 16 square is not whole in its picture
};

// The map of the current stage (StageWidth div 16 x StageHeight div 16 cells). Throws
// EPlatformError when a picture's source holds a character that XML cannot carry (a control
// character such as U+0001): such a name cannot be written into a map that readers accept.
TTmxMap BuildTmx(const TTmxImages& images);

// Tile index of chip number (or hit value) n in a tileset cut from the picture into 16 x 16
// tiles row by row, as Tiled cuts it; -1 when the chip's square is not wholly on the picture.
int TileIndexOf(int n, const TBitmap& picture);
