#pragma once
// Files the editor's tests hand to the window: a stage file, a version-3 file, a chip sheet.
#include "platform/Bitmap.h"
#include "support/Files.h"

#include <QByteArray>
#include <QList>

// A data file of a stage of 2 x 2 screens whose background holds `chip` in every cell, with an
// empty foreground and hit layer (chips up to 447 lie on the start-up sheet).
inline QByteArray StageFileOf(uint16_t chip)
{
    constexpr int cells = 32 * 28;
    QByteArray file = Le32(4000) + Le32(512) + Le32(448);
    for (int i = 0; i < cells; ++i)
        file += QByteArray(1, char(chip & 0xFF)) + QByteArray(1, char(chip >> 8));
    return file + QByteArray(2 * cells, '\xFF') + QByteArray(cells, '\x0F');
}

// A version-3 file of one screen: background chip 3, hit 1 in every cell.
inline QByteArray OldDataFileOfOneScreen()
{
    QByteArray file = Le32(256) + Le32(224);
    for (int i = 0; i < 16 * 14; ++i)
        file += QByteArray("\x03\x00", 2);
    return file + QByteArray(16 * 14, '\x01');
}

// A palettised sheet of greys whose pixels differ from their neighbours.
inline TBitmap GreySheet(int width, int height)
{
    TBitmap sheet(width, height);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.append(qRgb(i, i, i));
    sheet.SetPalette(greys);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.ScanLine(y)[x] = uint8_t((x + 3 * y) % 200);
    return sheet;
}
