/*
 * Turns the stage held in the global layers MapBack, MapFore and MapHit into a Tiled XML document
 * in memory. BuildTmx first checks the picture names, then gives its tilesets consecutive ranges
 * of global tile ids, and last streams the map element, the tilesets and the layers through one
 * QXmlStreamWriter. A lambda turns each cell into an id by adding TileIndexOf to the set's first
 * id, and counts the cells it cannot place.
 */
#include "files/Tmx.h"

#include "platform/Errors.h"
#include "render/DrawChip.h"
#include "stage/Stage.h"

#include <QColor>
#include <QXmlStreamWriter>

namespace {

// The alpha byte is ignored: 0xff102030 gives "102030". name() puts a # in front, which is cut off
// here, so a caller that needs one adds it.
QString ColourHex(QRgb colour) { return QColor(colour).name().mid(1); } // "rrggbb"

struct TTileset {
    QString name;
    // Borrowed, and null for the hit set when there are no hit chips; TileCount and WriteTileset
    // need it set.
    const TBitmap* picture;
    QString source;
    int firstGid;
    bool transparent; // entry 255 of the picture's palette is left out
    // Both divisions drop part tiles: a 100 x 20 picture has 6 * 1 = 6 tiles.
    int TileCount() const { return (picture->Width() / CellSize) * (picture->Height() / CellSize); }
};

void WriteTileset(QXmlStreamWriter& xml, const TTileset& set)
{
    xml.writeStartElement("tileset");
    xml.writeAttribute("firstgid", QString::number(set.firstGid));
    xml.writeAttribute("name", set.name);
    xml.writeAttribute("tilewidth", QString::number(CellSize));
    xml.writeAttribute("tileheight", QString::number(CellSize));
    xml.writeAttribute("tilecount", QString::number(set.TileCount()));
    xml.writeAttribute("columns", QString::number(set.picture->Width() / CellSize));
    // An empty element is not left open: the attributes that follow still land on image, and
    // writeEndElement below closes tileset.
    xml.writeEmptyElement("image");
    xml.writeAttribute("source", set.source);
    if (set.transparent)
        xml.writeAttribute("trans", ColourHex(set.picture->Palette().value(TransparentIndex)));
    xml.writeAttribute("width", QString::number(set.picture->Width()));
    xml.writeAttribute("height", QString::number(set.picture->Height()));
    xml.writeEndElement();
}

// One layer as CSV, row by row; tileOf gives the global tile id of a cell, 0 for none.
template <typename TileOf> void WriteLayer(QXmlStreamWriter& xml, int id, const char* name, bool visible, TileOf tileOf)
{
    const int32_t columns = MapBack.Columns(), rows = MapBack.Rows();
    xml.writeStartElement("layer");
    xml.writeAttribute("id", QString::number(id));
    xml.writeAttribute("name", name);
    xml.writeAttribute("width", QString::number(columns));
    xml.writeAttribute("height", QString::number(rows));
    if (!visible)
        xml.writeAttribute("visible", "0");
    xml.writeStartElement("data");
    xml.writeAttribute("encoding", "csv");
    QByteArray csv("\n");
    // Six bytes a cell are five digits and a comma, plus the line feeds; the cast keeps the
    // product out of 32-bit arithmetic.
    csv.reserve(qsizetype(columns) * rows * 6 + rows + 1);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            csv += QByteArray::number(tileOf(x, y));
            // A row's last value also gets a comma; only the very last value of the layer has
            // none.
            if (x + 1 < columns || y + 1 < rows)
                csv += ',';
        }
        csv += '\n';
    }
    xml.writeCharacters(QString::fromLatin1(csv));
    xml.writeEndElement();
    xml.writeEndElement();
}

// The first character of text that XML 1.0 cannot carry at all, escaped or not (control
// characters other than tab, line feed and carriage return, unpaired surrogates, U+FFFE and
// U+FFFF); -1 when there is none. The writer would put such a character in raw and leave a map no
// reader accepts.
qsizetype FirstCharacterXmlCannotCarry(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A proper pair counts as one character, so both halves are skipped; a lone half falls
        // through to the test below and fails it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        const bool fits =
            c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
        if (!fits)
            return i;
    }
    return -1;
}

void CheckPictureSource(const QString& source)
{
    const qsizetype at = FirstCharacterXmlCannotCarry(source);
    if (at < 0)
        return;
    // Control characters are masked in the copy so that the message can be displayed; the code
    // point is still read from source, where U+0001 gives "0001".
    QString shown = source;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    // Both values go into one arg call, so a "%2" inside the picture name is not taken for a
    // placeholder.
    throw EPlatformError(QStringLiteral("The picture name %1 holds the character U+%2, which a TMX (XML) file cannot "
                                        "carry; nothing was written.")
                             .arg(shown, QString::number(source[at].unicode(), 16).toUpper().rightJustified(4, u'0')));
}

} // namespace

int TileIndexOf(int n, const TBitmap& picture)
{
    // The chip's place in the picture is fixed, but the tile index depends on the picture's width:
    // an origin of (0, 16) is tile 6 on a picture 100 wide and tile 16 on one 256 wide.
    const TPoint origin = ChipOrigin(n);
    if (origin.X + CellSize > picture.Width() || origin.Y + CellSize > picture.Height())
        return -1;
    return (origin.Y / CellSize) * (picture.Width() / CellSize) + origin.X / CellSize;
}

TTmxMap BuildTmx(const TTmxImages& images)
{
    // Checked before anything is written, so a throw leaves no half-made document. The hit name
    // matters only when there are hit chips.
    CheckPictureSource(images.sheetSource);
    if (images.hitChips)
        CheckPictureSource(images.hitChipsSource);
    TTmxMap map;
    const TTileset back{"chips", &images.sheet, images.sheetSource, 1, false};
    // With a 256 x 40 sheet, back has 16 * 2 = 32 tiles and ids 1 to 32, fore 33 to 64, and hit
    // starts at 65. Chip 7 is then 8 in the background and 40 in the foreground.
    const TTileset fore{"chips-foreground", &images.sheet, images.sheetSource, back.firstGid + back.TileCount(), true};
    const TTileset hit{"hit", images.hitChips, images.hitChipsSource, fore.firstGid + fore.TileCount(), true};

    // Returns 0, Tiled's empty cell, both for no chip and for a chip without a whole tile; only
    // the second is counted.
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
    QXmlStreamWriter xml(&map.document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement("map");
    xml.writeAttribute("version", "1.8");
    xml.writeAttribute("orientation", "orthogonal");
    xml.writeAttribute("renderorder", "right-down");
    xml.writeAttribute("width", QString::number(MapBack.Columns()));
    xml.writeAttribute("height", QString::number(MapBack.Rows()));
    xml.writeAttribute("tilewidth", QString::number(CellSize));
    xml.writeAttribute("tileheight", QString::number(CellSize));
    xml.writeAttribute("infinite", "0");
    xml.writeAttribute("backgroundcolor", "#" + ColourHex(images.sheet.Palette().value(BackdropIndex)));
    xml.writeAttribute("nextlayerid", QString::number(withHits ? 4 : 3));
    xml.writeAttribute("nextobjectid", "1");
    WriteTileset(xml, back);
    WriteTileset(xml, fore);
    if (withHits)
        WriteTileset(xml, hit);
    WriteLayer(xml, 1, "background", true, [&](int32_t x, int32_t y) { return chipTile(back, MapBack[x][y]); });
    WriteLayer(xml, 2, "foreground", true, [&](int32_t x, int32_t y) { return chipTile(fore, MapFore[x][y]); });
    if (withHits)
        WriteLayer(xml, 3, "hit", false, [&](int32_t x, int32_t y) -> int64_t {
            // HitNone has to be tested here, as chipTile knows only ChipNone as empty.
            const uint8_t v = MapHit[x][y];
            return v == HitNone ? 0 : chipTile(hit, v);
        });
    xml.writeEndDocument();
    return map;
}
