// Every picture of an outside BMP test suite (good, questionable and bad files) through the real
// handlers, as the chip sheet from the load button and as "HitChip.bmp" at start-up. Each ends in
// a sheet message, an error box naming the file, or a picture that the view, the palettes and the
// layout picture then use; the sanitizer build checks that none of them touches memory outside a
// picture.
//
// What the picture reader makes of them decides the outcome: pictures with a palette (1, 4 and
// 8 bits per pixel, RLE included) keep their indices; 16, 24 and 32-bit pictures carry colours,
// not indices, and are refused; the rest cannot be read at all.
#include "EditorFixture.h"
#include "platform/Bitmap.h"

#include <QDirIterator>
#include <map>

namespace {

enum TOutcome {
    Loaded, // the sheet is taken
    WrongWidth, // "マップチップ画像の横サイズは256固定です"
    TooHigh, // "マップチップ画像の縦サイズは2048以下に制限されています"
    NoPalette, // error box: not a picture with a palette
    Unreadable, // error box: the reader refuses the file
};

// The build says where the suite is (RUZEV4_BMPSUITE_DIR, beside the repository by default).
QString SuiteFolder() { return QDir::cleanPath(QStringLiteral(RUZEV4_BMPSUITE_DIR)); }

// What each file gives as the chip sheet; no file of the suite is 256 pixels wide.
const std::map<QString, TOutcome>& Expected()
{
    static const std::map<QString, TOutcome> expected{
        {"b/badbitcount.bmp", Unreadable},
        {"b/badbitssize.bmp", WrongWidth},
        {"b/baddens1.bmp", WrongWidth},
        {"b/baddens2.bmp", WrongWidth},
        {"b/badfilesize.bmp", WrongWidth},
        {"b/badheadersize.bmp", Unreadable},
        {"b/badpalettesize.bmp", Unreadable},
        {"b/badplanes.bmp", Unreadable},
        {"b/badrle.bmp", WrongWidth},
        {"b/badrle4.bmp", WrongWidth},
        {"b/badrle4bis.bmp", WrongWidth},
        {"b/badrle4ter.bmp", WrongWidth},
        {"b/badrlebis.bmp", WrongWidth},
        {"b/badrleter.bmp", WrongWidth},
        {"b/badwidth.bmp", Unreadable},
        {"b/pal8badindex.bmp", WrongWidth},
        {"b/reallybig.bmp", Unreadable},
        {"b/rgb16-880.bmp", NoPalette},
        {"b/rletopdown.bmp", WrongWidth},
        {"b/shortfile.bmp", WrongWidth},
        {"g/pal1.bmp", WrongWidth},
        {"g/pal1bg.bmp", WrongWidth},
        {"g/pal1wb.bmp", WrongWidth},
        {"g/pal4.bmp", WrongWidth},
        {"g/pal4gs.bmp", WrongWidth},
        {"g/pal4rle.bmp", WrongWidth},
        {"g/pal8-0.bmp", WrongWidth},
        {"g/pal8.bmp", WrongWidth},
        {"g/pal8gs.bmp", WrongWidth},
        {"g/pal8nonsquare.bmp", WrongWidth},
        {"g/pal8os2.bmp", WrongWidth},
        {"g/pal8rle.bmp", WrongWidth},
        {"g/pal8topdown.bmp", WrongWidth},
        {"g/pal8v4.bmp", WrongWidth},
        {"g/pal8v5.bmp", WrongWidth},
        {"g/pal8w124.bmp", WrongWidth},
        {"g/pal8w125.bmp", WrongWidth},
        {"g/pal8w126.bmp", WrongWidth},
        {"g/rgb16-565.bmp", NoPalette},
        {"g/rgb16-565pal.bmp", NoPalette},
        {"g/rgb16.bmp", NoPalette},
        {"g/rgb16bfdef.bmp", NoPalette},
        {"g/rgb24.bmp", NoPalette},
        {"g/rgb24pal.bmp", NoPalette},
        {"g/rgb32.bmp", NoPalette},
        {"g/rgb32bf.bmp", NoPalette},
        {"g/rgb32bfdef.bmp", NoPalette},
        {"q/pal1huffmsb.bmp", Unreadable},
        {"q/pal1p1.bmp", WrongWidth},
        {"q/pal2.bmp", Unreadable},
        {"q/pal2color.bmp", Unreadable},
        {"q/pal4rlecut.bmp", WrongWidth},
        {"q/pal4rletrns.bmp", WrongWidth},
        {"q/pal8offs.bmp", WrongWidth},
        {"q/pal8os2-hs.bmp", WrongWidth},
        {"q/pal8os2-sz.bmp", WrongWidth},
        {"q/pal8os2sp.bmp", WrongWidth},
        {"q/pal8os2v2-16.bmp", Unreadable},
        {"q/pal8os2v2-40sz.bmp", WrongWidth},
        {"q/pal8os2v2-sz.bmp", WrongWidth},
        {"q/pal8os2v2.bmp", WrongWidth},
        {"q/pal8oversizepal.bmp", Unreadable},
        {"q/pal8rlecut.bmp", WrongWidth},
        {"q/pal8rletrns.bmp", WrongWidth},
        {"q/rgb16-231.bmp", NoPalette},
        {"q/rgb16-3103.bmp", NoPalette},
        {"q/rgb16faketrns.bmp", NoPalette},
        {"q/rgb24jpeg.bmp", Unreadable},
        {"q/rgb24largepal.bmp", NoPalette},
        {"q/rgb24lprof.bmp", NoPalette},
        {"q/rgb24png.bmp", Unreadable},
        {"q/rgb24prof.bmp", NoPalette},
        {"q/rgb24prof2.bmp", NoPalette},
        {"q/rgb24rle24.bmp", Unreadable},
        {"q/rgb32-111110.bmp", NoPalette},
        {"q/rgb32-7187.bmp", NoPalette},
        {"q/rgb32-xbgr.bmp", NoPalette},
        {"q/rgb32fakealpha.bmp", NoPalette},
        {"q/rgb32h52.bmp", Unreadable},
        {"q/rgba16-1924.bmp", NoPalette},
        {"q/rgba16-4444.bmp", NoPalette},
        {"q/rgba16-5551.bmp", NoPalette},
        {"q/rgba32-1.bmp", NoPalette},
        {"q/rgba32-1010102.bmp", NoPalette},
        {"q/rgba32-2.bmp", NoPalette},
        {"q/rgba32-61754.bmp", NoPalette},
        {"q/rgba32-81284.bmp", NoPalette},
        {"q/rgba32abf.bmp", Unreadable},
        {"q/rgba32h56.bmp", Unreadable},
        {"q/rgba64.bmp", Unreadable},
        {"x/ba-bm.bmp", Unreadable},
    };
    return expected;
}

// Files of the suite, relative to its folder.
QStringList SuiteFiles()
{
    QStringList files;
    QDirIterator it(SuiteFolder(), {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(SuiteFolder()).relativeFilePath(it.next());
    files.sort();
    return files;
}

class BmpSuiteTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Without the suite these tests cannot run: a CI run fails, a developer's run says so.
        if (!QFileInfo(SuiteFolder()).isDir()) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "no BMP suite at " << SuiteFolder().toStdString();
            GTEST_SKIP() << "no BMP suite at " << SuiteFolder().toStdString();
        }
    }

    // Every cell names a chip, from 0 up and from 2047 down, with a few far beyond any sheet, and
    // every hit value from 0 to 255; the view shows all layers, the hatch and the grid.
    void FillStageAndShowEverything()
    {
        for (int r = 0; r < MapBack.Rows(); ++r)
            for (int c = 0; c < MapBack.Columns(); ++c) {
                const int i = r * MapBack.Columns() + c;
                MapBack[c][r] = uint16_t(i);
                MapFore[c][r] = i % 3 == 0 ? ChipNone : i % 7 == 0 ? uint16_t(0xFFFE - i) : uint16_t(2047 - i);
                MapHit[c][r] = uint8_t(i);
            }
        for (TCheckBox* box : {form->CheckBack, form->CheckFore, form->CheckHit, form->CheckGrid, form->CheckSpGrid})
            box->setChecked(true);
    }

    // The view, both palettes and the layout picture, with whatever pictures are in place.
    void DrawAndExport()
    {
        FillStageAndShowEverything();
        form->MapDraw();
        ASSERT_TRUE(form->ImgBack->HasPicture());
        EXPECT_EQ(form->ImgBack->Picture().size(), QSize(512, 448));
        QTest::mouseClick(form->ImgMapChip, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseClick(form->ImgHitChip, Qt::LeftButton, {}, QPoint(200, 5));
        EXPECT_EQ(CurHitChip, 12);

        const size_t before = messages.size();
        Answer(Path(QStringLiteral("layout.bmp")));
        form->BtnSaveMap->click();
        EXPECT_EQ(messages.size(), before);
        TBitmap layout;
        ASSERT_NO_THROW(layout.LoadFromFile(Path(QStringLiteral("layout.bmp"))));
        EXPECT_EQ(layout.Width(), 512);
        EXPECT_EQ(layout.Height(), 448);
        EXPECT_EQ(layout.Palette(), MapChipBmp->Palette());
    }
};

} // namespace

TEST_F(BmpSuiteTest, EveryFileIsInTheTable)
{
    const QStringList files = SuiteFiles();
    EXPECT_EQ(files.size(), qsizetype(Expected().size()));
    for (const QString& file : files)
        EXPECT_TRUE(Expected().count(file)) << file.toStdString() << " is new: add what it does to the table";
}

TEST_F(BmpSuiteTest, AsTheChipSheet)
{
    for (const QString& file : SuiteFiles()) {
        SCOPED_TRACE(file.toStdString());
        if (!Expected().count(file))
            continue;
        const QString path = QDir(SuiteFolder()).filePath(file);
        Restart();
        Answer(path);
        form->BtnMapChipLoad->click();

        const TOutcome expected = Expected().at(file);
        switch (expected) {
        case Loaded:
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(MapChipBmp->Width(), 256);
            break;
        case WrongWidth:
        case TooHigh:
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0],
                expected == WrongWidth ? QStringLiteral("マップチップ画像の横サイズは256固定です")
                                       : QStringLiteral("マップチップ画像の縦サイズは2048以下に制限されています"));
            EXPECT_EQ(MapChipBmp->Width(), 256); // the sheet in use stays
            EXPECT_EQ(MapChipBmp->Height(), 448);
            break;
        case NoPalette:
        case Unreadable:
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
            EXPECT_EQ(messages[0].contains(QStringLiteral("パレット付き")), expected == NoPalette)
                << messages[0].toStdString();
            EXPECT_EQ(MapChipBmp->Width(), 256); // the sheet in use stays
            EXPECT_EQ(MapChipBmp->Height(), 448);
            break;
        }
        DrawAndExport();
    }
}

TEST_F(BmpSuiteTest, AsHitChipBmp)
{
    for (const QString& file : SuiteFiles()) {
        SCOPED_TRACE(file.toStdString());
        if (!Expected().count(file))
            continue;
        QFile::remove(Path(QStringLiteral("HitChip.bmp")));
        ASSERT_TRUE(QFile::copy(QDir(SuiteFolder()).filePath(file), Path(QStringLiteral("HitChip.bmp"))));
        Restart();
        EXPECT_TRUE(messages.empty()); // start-up says nothing about the hit chips
        const TOutcome asSheet = Expected().at(file);
        if (asSheet == NoPalette || asSheet == Unreadable) {
            EXPECT_EQ(HitChipBmp, nullptr);
        } else {
            ASSERT_NE(HitChipBmp, nullptr);
            EXPECT_FALSE(HitChipBmp->Empty());
        }
        DrawAndExport();
    }
}
