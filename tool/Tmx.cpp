/*
 * Turns the global stage layers into a Tiled map held in memory; it writes no file itself.
 * BuildTmx gives each tileset its own run of global tile ids, then has LayerElement ask a small
 * function for the id of each cell. The sheet is listed twice, because Tiled sets the transparent
 * colour per tileset and only the foreground is to leave it out. A chip without a whole tile
 * becomes an empty cell and is counted in the result, so that the caller can warn.
 */
#include "tool/Tmx.h"

#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <QColor>

namespace {

// name() gives "#rrggbb"; the "#" is cut off for the trans attribute, and BuildTmx puts it back
// for the background colour.
QByteArray ColourHex(QRgb colour) { return QColor(colour).name().mid(1).toLatin1(); }   // "rrggbb"

// The value goes in as it stands, so text that may hold quotes or ampersands must pass through
// XmlEscaped first.
QByteArray Attr(const char* name, const QByteArray& value)
{
    return QByteArray(" ") + name + "=\"" + value + "\"";
}

QByteArray Attr(const char* name, int64_t value) { return Attr(name, QByteArray::number(value)); }

QByteArray XmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

struct TTileset {
    QByteArray name;
    const TBitmap* picture;
    QString source;
    int firstGid;
    bool transparent;   // entry 255 of the picture's palette is left out
    // Integer division leaves out partial tiles at the right and bottom: with 16-pixel cells, a 40
    // x 33 picture counts 2 * 2 = 4.
    int TileCount() const { return (picture->Width() / CellSize) * (picture->Height() / CellSize); }
};

QByteArray TilesetElement(const TTileset& set)
{
    QByteArray xml = " <tileset" + Attr("firstgid", set.firstGid) + Attr("name", set.name) + Attr("tilewidth", CellSize) +
                     Attr("tileheight", CellSize) + Attr("tilecount", set.TileCount()) +
                     Attr("columns", set.picture->Width() / CellSize) + ">\n";
    xml += "  <image" + Attr("source", XmlEscaped(set.source));
    if (set.transparent)
        xml += Attr("trans", ColourHex(set.picture->Palette().value(TransparentIndex)));
    xml += Attr("width", set.picture->Width()) + Attr("height", set.picture->Height()) + "/>\n </tileset>\n";
    return xml;
}

// One layer as CSV, row by row; tileOf gives the global tile id of a cell, 0 for none.
template <typename TileOf>
QByteArray LayerElement(int id, const char* name, bool visible, TileOf tileOf)
{
    // The size of MapBack serves for all layers, so MapFore and MapHit must be at least as large.
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    QByteArray xml = " <layer" + Attr("id", id) + Attr("name", name) + Attr("width", columns) + Attr("height", rows);
    if (!visible)
        xml += Attr("visible", 0);
    xml += ">\n  <data encoding=\"csv\">\n";
    xml.reserve(xml.size() + qsizetype(columns) * rows * 6);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            xml += QByteArray::number(tileOf(x, y));
            // The CSV is one list across rows: a row's last cell keeps its comma, and only the
            // layer's last cell has none.
            if (x + 1 < columns || y + 1 < rows)
                xml += ',';
        }
        xml += '\n';
    }
    xml += "</data>\n </layer>\n";
    return xml;
}

} // namespace

int TileIndexOf(int n, const TBitmap& picture)
{
    // A chip's number need not equal its tile index, so the index is worked out from its pixel
    // origin. With 16-pixel cells and a picture 256 wide, origin (32, 16) gives 1 * 16 + 2 = 18.
    const TPoint origin = ChipOrigin(n);
    if (origin.X + CellSize > picture.Width() || origin.Y + CellSize > picture.Height())
        return -1;
    return (origin.Y / CellSize) * (picture.Width() / CellSize) + origin.X / CellSize;
}

TTmxMap BuildTmx(const TTmxImages& images)
{
    TTmxMap map;
    // Ids start at 1 because 0 is the empty cell. With a sheet of 256 tiles, the background has 1
    // to 256, the foreground 257 to 512, and the hit chips start at 513.
    const TTileset back{"chips", &images.sheet, images.sheetSource, 1, false};
    const TTileset fore{"chips-foreground", &images.sheet, images.sheetSource, back.firstGid + back.TileCount(), true};
    // The picture is null without hit chips; nothing may call TileCount or TilesetElement on this
    // set unless withHits is true.
    const TTileset hit{"hit", images.hitChips, images.hitChipsSource, fore.firstGid + fore.TileCount(), true};

    auto chipTile = [&](const TTileset& set, uint16_t chip) -> int64_t {
        if (chip == ChipNone)
            return 0;
        const int tile = TileIndexOf(chip, *set.picture);
        if (tile < 0) {
            ++map.cellsWithoutTile;
            return 0;
        }
        return set.firstGid + tile;
    };

    const bool withHits = images.hitChips != nullptr;
    QByteArray& xml = map.document;
    // nextlayerid must lie one above the highest layer id used below: 4 with the hit layer,
    // otherwise 3.
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
          "renderorder=\"right-down\"" +
          Attr("width", MapBack.Columns()) + Attr("height", MapBack.Rows()) + Attr("tilewidth", CellSize) +
          Attr("tileheight", CellSize) + " infinite=\"0\"" +
          Attr("backgroundcolor", "#" + ColourHex(images.sheet.Palette().value(BackdropIndex))) +
          Attr("nextlayerid", withHits ? 4 : 3) + " nextobjectid=\"1\">\n";
    xml += TilesetElement(back) + TilesetElement(fore);
    if (withHits)
        xml += TilesetElement(hit);
    xml += LayerElement(1, "background", true, [&](int32_t x, int32_t y) { return chipTile(back, MapBack[x][y]); });
    xml += LayerElement(2, "foreground", true, [&](int32_t x, int32_t y) { return chipTile(fore, MapFore[x][y]); });
    if (withHits)
        xml += LayerElement(3, "hit", false, [&](int32_t x, int32_t y) -> int64_t {
            // The hit layer has its own empty value, which chipTile does not know, so it is tested
            // here first.
            const uint8_t v = MapHit[x][y];
            return v == HitNone ? 0 : chipTile(hit, v);
        });
    xml += "</map>\n";
    return map;
}
