// Palettised PNG files, as pixel-art tools save chip sheets and hit chips, through the real
// handlers: the load button and "HitChip.bmp" at start-up take them exactly as the same picture
// saved as BMP, with the same size checks; a true-colour PNG is refused as a true-colour BMP is.
#include "EditorFixture.h"
#include "platform/Bitmap.h"

#include <QtEndian>
#include <array>

namespace {

// The CRC of PNG chunks (the one of zlib and Ethernet).
uint32_t Crc32(const QByteArray& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray Be32(uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return Be32(uint32_t(data.size())) + typed + Be32(Crc32(typed));
}

// An indexed PNG of the given bit depth (1, 2, 4 or 8) with the picture's first `colours`
// palette entries; entry 0 is marked fully transparent, as pixel-art tools mark the background.
QByteArray IndexedPng(const TBitmap& picture, int depth, int colours)
{
    QByteArray header = Be32(uint32_t(picture.Width())) + Be32(uint32_t(picture.Height()));
    header += char(depth);
    header += char(3); // colour type: palette
    header += QByteArray(3, '\0'); // deflate, adaptive filters, no interlace
    QByteArray palette, alpha;
    for (int i = 0; i < colours; ++i) {
        const QRgb c = picture.Palette()[i];
        palette += char(qRed(c));
        palette += char(qGreen(c));
        palette += char(qBlue(c));
    }
    alpha += char(0);
    QByteArray rows;
    const int perByte = 8 / depth;
    for (int y = 0; y < picture.Height(); ++y) {
        rows += char(0); // filter: none
        for (int x = 0; x < picture.Width(); x += perByte) {
            uint8_t packed = 0;
            for (int k = 0; k < perByte; ++k) {
                const uint8_t index = x + k < picture.Width() ? picture.ScanLine(y)[x + k] : 0;
                packed |= uint8_t(index << (8 - depth * (k + 1)));
            }
            rows += char(packed);
        }
    }
    const QByteArray zlib = qCompress(rows).mid(4); // qCompress puts the length before the stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("PLTE", palette) + Chunk("tRNS", alpha) +
        Chunk("IDAT", zlib) + Chunk("IEND", {});
}

// A picture whose indices use every value below 2^depth, with as many distinct colours: the
// rest of its palette is black, as in a BMP file of that depth.
TBitmap Picture(int width, int height, int depth)
{
    TBitmap picture(width, height);
    QList<QRgb> palette;
    for (int i = 0; i < (1 << depth); ++i)
        palette.append(qRgb((i * 37) % 256, (i * 91 + 13) % 256, 255 - i));
    picture.SetPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = uint8_t((x / 3 + y * 7) % (1 << depth));
    return picture;
}

struct Format {
    const char* name;
    int depth;
};
constexpr Format Formats[] = {{"8-bit", 8}, {"4-bit", 4}, {"2-bit", 2}, {"1-bit", 1}};

class PngSheetTest : public EditorTest {
protected:
    // The same picture twice: as an indexed PNG and as BMP.
    void SaveBoth(const TBitmap& picture, int depth, const QString& png, const QString& bmp)
    {
        WriteFile(png, IndexedPng(picture, depth, 1 << depth));
        picture.SaveToFile(Path(bmp));
    }
    void LoadSheet(const QString& name)
    {
        messages.clear();
        Answer(Path(name));
        form->BtnMapChipLoad->click();
    }
};

} // namespace

TEST_F(PngSheetTest, IndexedPngLoadsAsTheChipSheetExactlyAsTheSameBmp)
{
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        SaveBoth(Picture(256, 40, format.depth), format.depth, "sheet.png", "sheet.bmp");
        LoadSheet("sheet.bmp");
        ASSERT_TRUE(messages.empty());
        const QByteArray fromBmp = MapChipBmp->ToBmp();
        const QList<QRgb> coloursFromBmp = MapChipBmp->Palette();
        const QImage paletteFromBmp = form->ImgMapChip->Canvas();
        LoadSheet("sheet.png");
        ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
        EXPECT_EQ(MapChipBmp->Width(), 256);
        EXPECT_EQ(MapChipBmp->Height(), 40);
        EXPECT_EQ(MapChipBmp->ScanLine(5)[100], (100 / 3 + 5 * 7) % (1 << format.depth));
        EXPECT_EQ(MapChipBmp->Palette(), coloursFromBmp); // all 256 entries, opaque as in a BMP
        EXPECT_EQ(MapChipBmp->ToBmp(), fromBmp); // every index
        EXPECT_EQ(form->ImgMapChip->height(), 40);
        EXPECT_EQ(form->ImgMapChip->Canvas(), paletteFromBmp);
    }
}

TEST_F(PngSheetTest, IndexedPngGetsTheSheetSizeChecksOfBmp)
{
    const QString width = QStringLiteral("マップチップ画像の横サイズは256固定です");
    const QString height = QStringLiteral("マップチップ画像の縦サイズは2048以下に制限されています");
    struct Case {
        int w, h;
        QString message;
    };
    for (const Case& c : {Case{256, 2048, {}}, Case{256, 2049, height}, Case{255, 16, width}, Case{300, 3000, width}})
        for (const int depth : {8, 4}) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << depth << " bits");
            SaveBoth(Picture(c.w, c.h, depth), depth, "sheet.png", "sheet.bmp");
            for (const char* name : {"sheet.bmp", "sheet.png"}) {
                Restart();
                const TBitmap* inUse = MapChipBmp.get();
                LoadSheet(name);
                if (c.message.isEmpty()) {
                    EXPECT_TRUE(messages.empty());
                    EXPECT_EQ(MapChipBmp->Height(), c.h);
                } else {
                    // A refused sheet leaves the sheet in use as it was.
                    EXPECT_EQ(messages, std::vector<QString>{c.message}) << name;
                    EXPECT_EQ(MapChipBmp.get(), inUse);
                    EXPECT_EQ(MapChipBmp->Width(), 256);
                    EXPECT_EQ(MapChipBmp->Height(), 448);
                }
            }
        }
}

TEST_F(PngSheetTest, IndexedPngServesAsHitChipBmpExactlyAsTheSameBmp)
{
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.name);
        const TBitmap hits = Picture(256, 16, format.depth);
        hits.SaveToFile(Path("HitChip.bmp"));
        Restart();
        ASSERT_TRUE(HitChipBmp);
        const QByteArray fromBmp = HitChipBmp->ToBmp();
        const QList<QRgb> coloursFromBmp = HitChipBmp->Palette();
        const QImage paletteFromBmp = form->ImgHitChip->Canvas();

        WriteFile("HitChip.bmp", IndexedPng(hits, format.depth, 1 << format.depth)); // a PNG by the fixed name
        Restart();
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(HitChipBmp);
        EXPECT_EQ(HitChipBmp->Palette(), coloursFromBmp);
        EXPECT_EQ(HitChipBmp->ToBmp(), fromBmp);
        EXPECT_EQ(form->ImgHitChip->Canvas(), paletteFromBmp);
    }
}

TEST_F(PngSheetTest, TrueColourPngIsRefusedAsTrueColourBmpIs)
{
    QImage trueColour(256, 64, QImage::Format_RGB32);
    trueColour.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(trueColour.save(Path("truecolour.png"), "PNG"));
    ASSERT_TRUE(trueColour.save(Path("truecolour.bmp"), "BMP"));
    Picture(256, 64, 8).SaveToFile(Path("good.bmp"));

    std::vector<QString> refusals;
    for (const char* name : {"truecolour.bmp", "truecolour.png"}) {
        SCOPED_TRACE(name);
        Restart();
        LoadSheet("good.bmp");
        const TBitmap* sheet = MapChipBmp.get();
        const QImage palette = form->ImgMapChip->Canvas();
        LoadSheet(name);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains(Path(name))) << messages[0].toStdString();
        refusals.push_back(QString(messages[0]).remove(Path(name)));
        EXPECT_EQ(MapChipBmp.get(), sheet); // the sheet in use stays
        EXPECT_EQ(MapChipBmp->Height(), 64);
        EXPECT_EQ(form->ImgMapChip->Canvas(), palette);

        QFile::remove(Path("HitChip.bmp"));
        ASSERT_TRUE(QFile::copy(Path(name), Path("HitChip.bmp")));
        Restart();
        EXPECT_FALSE(HitChipBmp);
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(refusals[0], refusals[1]); // the same words, only the file differs
}
