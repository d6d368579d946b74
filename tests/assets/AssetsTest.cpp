// The sample pictures and stage under assets/, as the editor finds them beside its executable.
#include "files/DataFile.h"
#include "platform/MemoryStream.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char* HitChipFileName = "HitChip.bmp";
constexpr const char* SampleChipsFileName = "SampleChips.bmp";
constexpr const char* SampleStageFileName = "SampleStage.dat";

// The sample sheet is 16 rows of 16 chips. Rows of opaque chips (ground, walls, liquids, sky
// pieces) never use index 255; the other rows hold foreground chips, transparent where 255.
constexpr int SheetRows = 16;
constexpr bool IsOpaqueSheetRow(int row) { return row <= 5 || row == 12 || row == 13; }

QString AssetPath(const char* name) { return QDir(QStringLiteral(ASSETS_DIR)).filePath(name); }

// The bits per pixel that a BMP file's header states.
int BmpBitsPerPixel(const char* name)
{
    QFile file(AssetPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    return uint8_t(header[28]) | uint8_t(header[29]) << 8;
}

TBitmap LoadPicture(const char* name)
{
    TBitmap picture;
    picture.LoadFromFile(AssetPath(name));
    return picture;
}

int CountIndex(const TBitmap& picture, int chip, uint8_t index)
{
    const TPoint origin = ChipOrigin(chip);
    int count = 0;
    for (int y = 0; y < CellSize; ++y)
        for (int x = 0; x < CellSize; ++x)
            count += picture.ScanLine(origin.Y + y)[origin.X + x] == index;
    return count;
}

bool IsOpaqueChip(uint16_t chip) { return IsOpaqueSheetRow(chip / 16); }

} // namespace

TEST(AssetsTest, HitChipsAreFifteenShapesAndABlankWithTheSheetsPalette)
{
    ASSERT_EQ(BmpBitsPerPixel(HitChipFileName), 8);
    const TBitmap hits = LoadPicture(HitChipFileName);
    ASSERT_EQ(hits.Width(), 256);
    ASSERT_EQ(hits.Height(), 16);
    for (int v = 0; v < 15; ++v)
        EXPECT_LT(CountIndex(hits, v, 255), 256) << "hit chip " << v << " is empty";
    EXPECT_EQ(CountIndex(hits, HitNone, 255), 256);
    EXPECT_EQ(hits.Palette(), LoadPicture(SampleChipsFileName).Palette());
}

TEST(AssetsTest, SampleSheetKeepsBackdropGridFrameAndTransparencyApart)
{
    ASSERT_EQ(BmpBitsPerPixel(SampleChipsFileName), 8);
    const TBitmap sheet = LoadPicture(SampleChipsFileName);
    ASSERT_EQ(sheet.Width(), 256);
    ASSERT_EQ(sheet.Height(), SheetRows * CellSize);

    // The view's grid and selection frame are drawn in the entries nearest to grey and white;
    // neither may be the backdrop, or they would vanish over empty cells.
    EXPECT_NE(sheet.NearestIndex(qRgb(128, 128, 128)), 15);
    EXPECT_NE(sheet.NearestIndex(qRgb(255, 255, 255)), 15);
    EXPECT_NE(sheet.Palette()[15], sheet.Palette()[32]);
    EXPECT_NE(sheet.Palette()[15], sheet.Palette()[255]);

    int transparentChips = 0;
    for (int chip = 0; chip < SheetRows * 16; ++chip) {
        const int clear = CountIndex(sheet, chip, 255);
        if (IsOpaqueChip(uint16_t(chip)))
            EXPECT_EQ(clear, 0) << "opaque chip " << chip << " has transparent pixels";
        else
            transparentChips += clear > 0;
    }
    EXPECT_GT(transparentChips, 0);
}

TEST(AssetsTest, SampleStageLoadsWithTheSampleSheetAndKeepsEveryChip)
{
    TMemoryStream file;
    file.LoadFromFile(AssetPath(SampleStageFileName));
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(LoadPicture(SampleChipsFileName));
    ASSERT_EQ(LoadStageData(file, CurrentSheetChips()), TLoadResult::Ok);
    EXPECT_EQ(StageWidth, 4 * ScreenWidth);
    EXPECT_EQ(StageHeight, 2 * ScreenHeight);

    // Saving again with the same sheet gives the same bytes: nothing was dropped on the way in.
    TMemoryStream again;
    ASSERT_TRUE(SaveStageData(again, CurrentSheetChips().value_or(0)));
    EXPECT_EQ(again.Bytes(), file.Bytes());

    // Background chips are copied whole, so they must be opaque; every layer has content.
    int back = 0, fore = 0, hit = 0;
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            if (MapBack[c][r] != ChipNone) {
                ++back;
                EXPECT_TRUE(IsOpaqueChip(MapBack[c][r]))
                    << "background chip " << MapBack[c][r] << " at " << c << ", " << r;
            }
            fore += MapFore[c][r] != ChipNone;
            hit += MapHit[c][r] != HitNone;
        }
    EXPECT_GT(back, 0);
    EXPECT_GT(fore, 0);
    EXPECT_GT(hit, 0);
    ResetModule();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
