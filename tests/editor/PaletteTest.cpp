#include "EditorFixture.h"
#include "Mouse.h"
#include "TestFiles.h"

namespace {

constexpr QRgb Frame = qRgb(255, 102, 102);

// The sheets are GreySheet's: no sheet pixel ever shows the frame colour.
QRgb GreyAt(int x, int y)
{
    const int i = (x + 3 * y) % 200;
    return qRgb(i, i, i);
}

// Pixels of a 16 x 16 square that the frame covers: its edge ring and the ring inside it.
bool OnFrame(int dx, int dy)
{
    const auto ring = [](int d) { return d == 0 || d == 1 || d == 14 || d == 15; };
    return (ring(dx) && dy >= 0 && dy <= 15) || (ring(dy) && dx >= 0 && dx <= 15);
}

// Every pixel of the square at (x, y) and of the ring around it: frame colour exactly where the
// frame lies, the picture elsewhere.
void ExpectFramedSquare(const QImage& surface, int x, int y, const std::function<QRgb(int, int)>& under)
{
    for (int dy = -1; dy <= 16; ++dy)
        for (int dx = -1; dx <= 16; ++dx) {
            const int px = x + dx, py = y + dy;
            if (!surface.rect().contains(px, py))
                continue;
            const QRgb expected = OnFrame(dx, dy) ? Frame : under(px, py);
            ASSERT_EQ(surface.pixel(px, py), expected) << "at " << px << ", " << py;
        }
}

int CountFramePixels(const QImage& surface)
{
    int count = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            count += surface.pixel(x, y) == Frame;
    return count;
}

} // namespace

class PaletteTest : public EditorTest {
protected:
    QString SaveSheet(const QString& name, int width, int height)
    {
        GreySheet(width, height).SaveToFile(Path(name));
        return Path(name);
    }
    void LoadSheet(std::optional<QString> path)
    {
        Answer(std::move(path));
        QTest::mouseClick(form->BtnMapChipLoad, Qt::LeftButton);
    }
    // A pointer move over the palette with the given buttons held.
    void MoveOverPalette(QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        Mouse::Move(form->ImgMapChip, at, buttons);
    }
};

TEST_F(PaletteTest, AnyButtonChoosesTheChipUnderThePointerAndFramesIt)
{
    LoadSheet(SaveSheet("sheet.bmp", 256, 2048));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        CurMapChip = 0;
        QTest::mouseClick(form->ImgMapChip, button, Qt::ControlModifier, QPoint(37, 50));
        EXPECT_EQ(CurMapChip, 50);
        // Rings (32, 48, 48, 64) and (33, 49, 47, 63); the old frame at chip 0 is gone.
        ExpectFramedSquare(form->ImgMapChip->Canvas(), 32, 48, GreyAt);
        EXPECT_EQ(CountFramePixels(form->ImgMapChip->Canvas()), 60 + 52);
    }
    QTest::mouseClick(form->ImgMapChip, Qt::LeftButton, {}, QPoint(255, 2047));
    EXPECT_EQ(CurMapChip, 2047);
    ExpectFramedSquare(form->ImgMapChip->Canvas(), 240, 2032, GreyAt);
    EXPECT_EQ(form->LblChipNum->Caption(), QStringLiteral("チップ：$0")); // choosing does not touch it
}

TEST_F(PaletteTest, ChipNumberLabelShowsThePointersChipInHex)
{
    struct Case {
        QPoint at;
        Qt::MouseButtons held;
        const char* caption;
    };
    const Case cases[] = {
        {{100, 300}, Qt::NoButton, "$126"}, {{0, 0}, Qt::NoButton, "$000"}, {{160, 16}, Qt::NoButton, "$01A"},
        {{255, 2047}, Qt::NoButton, "$7FF"},
        {{-16, 5}, Qt::LeftButton, "$FFFFFFFF"}, // held and dragged off the left edge
        {{-1, -17}, Qt::LeftButton, "$FFFFFFF0"},
        {{300, 40}, Qt::RightButton, "$032"}, // off the right edge: column 18 of row 2
    };
    for (const Case& c : cases) {
        MoveOverPalette(c.at, c.held);
        EXPECT_EQ(form->LblChipNum->Caption(), QString::fromUtf8(c.caption)) << c.at.x() << ", " << c.at.y();
    }
    EXPECT_EQ(CurMapChip, 0);
}

TEST_F(PaletteTest, HitPaletteTakesTheColumnOnlyAndFramesWithoutClearing)
{
    // A hit chip picture half as wide as the palette: the right half is never covered again.
    TBitmap hits = GreySheet(128, 16);
    hits.SaveToFile(Path("HitChip.bmp"));
    form.reset();
    ResetModule();
    form = std::make_unique<TForm1>();
    ASSERT_TRUE(HitChipBmp);
    QImage& surface = form->ImgHitChip->Canvas();

    struct Case {
        int x, y;
        Qt::MouseButton button;
        int32_t chosen;
    };
    for (const Case& c : {Case{255, 3, Qt::RightButton, 15}, Case{0, 15, Qt::LeftButton, 0},
             Case{15, 0, Qt::MiddleButton, 0}, Case{200, 8, Qt::LeftButton, 12}, Case{16, 8, Qt::LeftButton, 1}}) {
        QTest::mouseClick(form->ImgHitChip, c.button, {}, QPoint(c.x, c.y));
        EXPECT_EQ(CurHitChip, c.chosen) << c.x;
    }
    ExpectFramedSquare(surface, 16, 0, [](int x, int y) { return x < 128 ? GreyAt(x, y) : Frame; });
    // The frames drawn at 15 and 12 lie beyond the picture and stay.
    EXPECT_EQ(surface.pixel(240, 0), Frame);
    EXPECT_EQ(surface.pixel(193, 14), Frame);
    EXPECT_EQ(surface.pixel(200, 8), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(0, 0), GreyAt(0, 0)); // the frame at 0 was covered by the picture
}

TEST_F(PaletteTest, WithoutHitChipsTheChoiceIsKeptButNothingIsDrawn)
{
    const QImage before = form->ImgHitChip->Canvas();
    QTest::mouseClick(form->ImgHitChip, Qt::LeftButton, {}, QPoint(100, 4));
    EXPECT_EQ(CurHitChip, 6);
    EXPECT_EQ(form->ImgHitChip->Canvas(), before);
}

TEST_F(PaletteTest, SheetSizesAreCheckedWidthFirst)
{
    const QString width = QStringLiteral("マップチップ画像の横サイズは256固定です");
    const QString height = QStringLiteral("マップチップ画像の縦サイズは2048以下に制限されています");
    struct Case {
        int w, h;
        QString message;
    };
    const Case cases[] = {{256, 2048, {}}, {256, 2049, height}, {255, 100, width}, {300, 3000, width}, {256, 40, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Start from a known good sheet with a frame on the palette and a drawn view.
        LoadSheet(SaveSheet("start.bmp", 256, 448));
        CurMapChip = 3;
        form->MapChipLine();
        form->MapDraw();
        const QImage palette = form->ImgMapChip->Canvas();
        const QImage view = form->ImgBack->Picture();
        const TBitmap* sheetInUse = MapChipBmp.get();
        messages.clear();

        LoadSheet(SaveSheet("sheet.bmp", c.w, c.h));
        EXPECT_EQ(CurMapChip, 3);
        EXPECT_EQ(form->ImgBack->Picture(), view); // the view is not redrawn
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(MapChipBmp->Width(), c.w);
            EXPECT_EQ(MapChipBmp->Height(), c.h);
            EXPECT_EQ(form->ImgMapChip->height(), c.h);
            // The new sheet covers the old frame; no new one is drawn.
            EXPECT_EQ(form->ImgMapChip->Canvas().pixel(48, 0), GreyAt(48, 0));
            EXPECT_EQ(CountFramePixels(form->ImgMapChip->Canvas()), 0);
        } else {
            EXPECT_EQ(messages, std::vector<QString>{c.message});
            // The sheet in use stays, and with it the palette and the chips the stage names.
            EXPECT_EQ(MapChipBmp.get(), sheetInUse);
            EXPECT_EQ(MapChipBmp->Width(), 256);
            EXPECT_EQ(MapChipBmp->Height(), 448);
            EXPECT_EQ(form->ImgMapChip->height(), 448);
            EXPECT_EQ(form->ImgMapChip->Canvas(), palette);
            form->MapChipLine();
            EXPECT_EQ(form->ImgMapChip->Canvas(), palette);
            form->MapDraw();
            EXPECT_EQ(form->ImgBack->Picture(), view);
        }
    }
}

TEST_F(PaletteTest, AnUnreadableFileIsReportedByNameAndKeepsTheSheet)
{
    LoadSheet(SaveSheet("good.bmp", 256, 64));
    WriteFile("garbage.bmp", "BM not really a picture");
    QImage trueColour(256, 64, QImage::Format_RGB32);
    trueColour.fill(Qt::red);
    ASSERT_TRUE(trueColour.save(Path("truecolour.bmp"), "BMP"));
    const TBitmap* sheet = MapChipBmp.get();
    const QImage palette = form->ImgMapChip->Canvas();

    for (const char* name : {"garbage.bmp", "truecolour.bmp", "missing.bmp"}) {
        messages.clear();
        LoadSheet(Path(name));
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_TRUE(messages[0].contains(Path(name))) << messages[0].toStdString();
        EXPECT_EQ(MapChipBmp.get(), sheet);
        EXPECT_EQ(MapChipBmp->Height(), 64);
        EXPECT_EQ(form->ImgMapChip->Canvas(), palette);
    }

    messages.clear();
    LoadSheet(std::nullopt); // cancelled
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MapChipBmp.get(), sheet);
}

TEST_F(PaletteTest, ARefusedSheetLeavesEveryChipToTheNextSave)
{
    LoadSheet(SaveSheet("sheet.bmp", 256, 448)); // chips 0 to 447
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 28 + r) % 448);
            MapFore[c][r] = (c + r) % 3 == 0 ? ChipNone : uint16_t(447 - (c * 28 + r) % 448);
        }
    const TChipLayer back = MapBack, fore = MapFore;
    Answer(Path("before.dat"));
    form->BtnDataSave->click();

    for (const QSize refused : {QSize(240, 448), QSize(256, 2049)}) {
        SCOPED_TRACE(testing::Message() << refused.width() << " x " << refused.height());
        messages.clear();
        LoadSheet(SaveSheet("refused.bmp", refused.width(), refused.height()));
        ASSERT_EQ(messages.size(), 1u);
        Answer(Path("after.dat"));
        form->BtnDataSave->click();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(MapBack, back);
        EXPECT_EQ(MapFore, fore);
        EXPECT_EQ(ReadFile("after.dat"), ReadFile("before.dat"));
    }
}

TEST_F(PaletteTest, ChipNoneMovesTheFrameFarBelowTheSheet)
{
    LoadSheet(SaveSheet("sheet.bmp", 256, 2048));
    CurMapChip = ChipNone;
    form->MapChipLine();
    EXPECT_EQ(CountFramePixels(form->ImgMapChip->Canvas()), 0);
    EXPECT_EQ(form->ImgMapChip->Canvas().pixel(240, 2047), GreyAt(240, 2047));
}
