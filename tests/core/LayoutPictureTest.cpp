#include "Fixtures.h"
#include "files/LayoutPicture.h"
#include "platform/Errors.h"
#include "render/DrawChip.h"
#include "support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Chip n of the fixture sheet is filled with n % 200 + 1, with 255 at its pixel (1, 1).
uint8_t ChipIndex(int n) { return uint8_t(n % 200 + 1); }

bool AllPixelsAre(const TBitmap& picture, uint8_t index)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.ScanLine(y)[x] != index)
                return false;
    return true;
}

TBitmap Render()
{
    TBitmap picture;
    RenderLayoutPicture(picture);
    return picture;
}

// Standard output of an outside program; the test fails when it cannot run or fails.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (ImageMagick comes with scripts/install-deps.sh): "
                      << process.readAllStandardError().toStdString() << process.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(LayoutPicture, CoversTheWholeStageInTheSheetsPalette)
{
    struct Case {
        int32_t width, height;
    };
    for (const Case& c : {Case{512, 448}, Case{768, 224}}) {
        FreshStage();
        MapChipBmp = MakeTestSheet(64);
        ResizeStage(c.width, c.height);
        MapBack.Fill(ChipNone);
        MapFore.Fill(ChipNone);
        const TBitmap picture = Render();
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.Palette(), MapChipBmp->Palette());
        EXPECT_TRUE(AllPixelsAre(picture, BackdropIndex)); // an empty stage shows only the backdrop
    }
}

TEST(LayoutPicture, ForegroundOverBackgroundWhateverTheViewShows)
{
    FreshStage();
    MapChipBmp = MakeTestSheet(64);
    MapChipBmp->ScanLine(1)[3 * 16 + 1] = 77; // chip 3 is opaque at its (1, 1)
    MapBack[0][0] = 3;
    MapFore[0][0] = 5; // index 255 at (1, 1) shows the background chip there
    MapFore[1][0] = 5; // over an empty background it shows the backdrop
    MapBack[2][0] = 2; // background chips are copied whole, 255 included
    MapHit[3][0] = 3; // hit values never appear
    MapFore[31][27] = 6; // the far corner of a stage larger than the first screen
    const TBitmap picture = Render();
    auto at = [&](int x, int y) { return picture.ScanLine(y)[x]; };
    EXPECT_EQ(at(0, 0), ChipIndex(5));
    EXPECT_EQ(at(1, 1), 77);
    EXPECT_EQ(at(16, 0), ChipIndex(5));
    EXPECT_EQ(at(17, 1), BackdropIndex);
    EXPECT_EQ(at(32, 0), ChipIndex(2));
    EXPECT_EQ(at(33, 1), 255);
    EXPECT_EQ(at(48, 0), BackdropIndex);
    EXPECT_EQ(at(511, 447), ChipIndex(6));

    // The view position and the selection do not matter.
    ViewPosX = 5;
    ViewPosY = -1;
    SelRect = {0, 0, 4, 4};
    EXPECT_EQ(Render().ToBmp(), picture.ToBmp());
}

TEST(LayoutPicture, ChipsOffTheSheetDrawNothing)
{
    FreshStage();
    MapChipBmp = MakeTestSheet(40); // chips 0 to 31 whole, 32 to 47 only their top 8 rows
    MapBack[0][0] = 100;
    MapFore[1][0] = 0xFFFE;
    MapBack[2][0] = 40;
    const TBitmap picture = Render();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(picture.ScanLine(y)[x], BackdropIndex) << x << "," << y;
    EXPECT_EQ(picture.ScanLine(7)[32], ChipIndex(40));
    EXPECT_EQ(picture.ScanLine(8)[32], BackdropIndex);

    // An empty sheet, or none at all, still gives a picture of the stage: all backdrop.
    MapBack[5][5] = 0;
    MapFore[6][6] = 1;
    for (const bool noSheetAtAll : {false, true}) {
        MapChipBmp = noSheetAtAll ? nullptr : std::make_unique<TBitmap>();
        const TBitmap blank = Render();
        EXPECT_EQ(blank.Width(), 512);
        EXPECT_EQ(blank.Height(), 448);
        EXPECT_TRUE(AllPixelsAre(blank, BackdropIndex));
    }
}

TEST(LayoutPicture, ImageMagickReadsTheBmpAsEightBitPaletteWithTheSheetsColours)
{
    FreshStage();
    MapChipBmp = MakeTestSheet(64);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 7) & 255)); // every entry its own colour
    MapChipBmp->SetPalette(palette);
    ResizeStage(42, 32); // 2 x 2 cells, a strip of backdrop on the right, rows padded in the file
    MapBack.Fill(ChipNone);
    MapFore.Fill(ChipNone);
    MapBack[0][0] = 1;
    MapBack[1][1] = 2;
    MapFore[1][1] = 20;
    const TBitmap picture = Render();
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.bmp");
    picture.SaveToFile(path);

    EXPECT_EQ(
        RunTool("identify", {"-format", "%[type] %z %w %h %r", path}).trimmed(), "Palette 8 42 32 PseudoClass sRGB");

    // The colour table is the sheet's palette, entry by entry.
    const QString verbose = RunTool("identify", {"-verbose", path});
    const QRegularExpression entry(R"(^\s+(\d+): \(\s*(\d+),\s*(\d+),\s*(\d+)\))", QRegularExpression::MultilineOption);
    QList<QRgb> colormap(256, 0);
    int entries = 0;
    for (auto it = entry.globalMatch(verbose.section("Colormap:", 1)); it.hasNext(); ++entries) {
        const auto m = it.next();
        colormap[m.captured(1).toInt() & 255] =
            qRgb(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    }
    EXPECT_EQ(entries, 256);
    EXPECT_EQ(colormap, palette);

    // Every pixel has the colour of its index: chips, the transparent hole and the backdrop.
    EXPECT_EQ(picture.ScanLine(0)[0], ChipIndex(1));
    EXPECT_EQ(picture.ScanLine(17)[17], 255); // the foreground's hole over chip 2's own 255
    EXPECT_EQ(picture.ScanLine(16)[16], ChipIndex(20));
    EXPECT_EQ(picture.ScanLine(31)[41], BackdropIndex);
    const QString text = RunTool("convert", {path, "txt:-"});
    const QRegularExpression pixel(R"(^(\d+),(\d+): \((\d+),(\d+),(\d+)\))", QRegularExpression::MultilineOption);
    int pixels = 0;
    for (auto it = pixel.globalMatch(text); it.hasNext(); ++pixels) {
        const auto m = it.next();
        const int x = m.captured(1).toInt(), y = m.captured(2).toInt();
        ASSERT_TRUE(x < 42 && y < 32);
        ASSERT_EQ(
            qRgb(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()), palette[picture.ScanLine(y)[x]])
            << x << "," << y;
    }
    EXPECT_EQ(pixels, 42 * 32);
}

namespace {

// Chips of every kind: on the sheet, off it, and empty cells, different in every cell.
void FillMixed()
{
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = (c + r) % 7 == 0 ? ChipNone : uint16_t((c * 37 + r * 11) % 190);
            MapFore[c][r] = (c * 3 + r) % 4 == 0 ? ChipNone : uint16_t((c * 13 + r * 5) % 210);
            MapHit[c][r] = uint8_t((c + r) % 16);
        }
}

} // namespace

// The export draws the file block by block; its bytes are those of the whole picture saved.
TEST(LayoutPicture, ExportWritesTheBytesOfTheWholePicture)
{
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {
        {512, 448}, // the start-up stage
        {37, 53}, // neither a multiple of 4 (row padding) nor of 16, in both directions
        {50, 160}, {16, 1000}, // tall and narrow
        {1000, 33}, {3, 5}, // no whole cell
        {0, 448}, // 0 wide: a header and nothing else
        {512, 0}, // 0 tall
    };
    std::vector<TTestSheet> sheets = SheetsOfEveryKind(160);
    sheets.push_back({"no sheet", [] { return std::unique_ptr<TBitmap>(); }});
    // Blocks of the default size, smaller than the header, and sizes that split rows anywhere.
    const size_t blocks[] = {BmpBlockBytes, 100, 1100, 4099};

    QTemporaryDir dir;
    const QString path = dir.filePath("layout.bmp");
    for (const Size& size : sizes)
        for (const TTestSheet& sheet : sheets) {
            FreshStage();
            ResizeStage(size.width, size.height);
            FillMixed();
            MapChipBmp = sheet.make();
            const QByteArray expected = Render().ToBmp();
            ASSERT_EQ(expected.size(), 1078 + ((size.width + 3) / 4 * 4) * size.height);
            for (const size_t block : blocks) {
                SCOPED_TRACE(testing::Message()
                    << size.width << " x " << size.height << ", " << sheet.what << ", blocks of " << block);
                ExportLayoutPicture(path, block);
                ASSERT_EQ(ReadWholeFile(path), expected);
            }
        }
}

TEST(LayoutPicture, TooLargeForABmpFileIsRefusedAndNothingWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.bmp"), absent = dir.filePath("absent.bmp");
    WriteWholeFile(path, "old picture");
    struct Size {
        int32_t width, height;
    };
    // 4 bytes a row and 2^31 - 1 rows; 65536 x 65536 pixels: 16 GiB.
    for (const Size& size : {Size{1, INT32_MAX}, Size{65536, 65536}}) {
        FreshStage();
        MapChipBmp = MakeTestSheet(64);
        ResizeStage(size.width, size.height == INT32_MAX ? 0 : 16); // the layers stay small
        StageWidth = size.width;
        StageHeight = size.height;
        for (const QString& target : {path, absent})
            try {
                ExportLayoutPicture(target);
                ADD_FAILURE() << "a picture of " << size.width << " x " << size.height << " was written";
            } catch (const EPlatformError& e) {
                EXPECT_TRUE(e.Message().contains(target)) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains("BMP")) << e.Message().toStdString();
            }
        EXPECT_EQ(ReadWholeFile(path), "old picture");
        EXPECT_FALSE(QFileInfo::exists(absent));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"layout.bmp"});
    }
}
