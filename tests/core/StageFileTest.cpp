#include "Fixtures.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "support/AvailableMemoryFigure.h"
#include "support/Files.h"
#include "support/StageSnapshot.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray Repeat(qsizetype count, uint8_t byte) { return QByteArray(count, char(byte)); }

uint16_t Le16At(const QByteArray& bytes, qsizetype offset)
{
    return uint16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

// The start-up stage and sheet with a few cells set, so that a change shows.
void MarkedStartupStage()
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    MapBack[3][4] = 9;
    MapFore[31][27] = 100;
    MapHit[0][27] = 2;
    ViewPosX = 3;
    ViewPosY = 2;
    MousePosX = 77;
}

QByteArray Save()
{
    TMemoryStream stream;
    EXPECT_TRUE(SaveStageData(stream, CurrentSheetChips().value_or(0)));
    return stream.Bytes();
}

TLoadResult Load(const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.SetBytes(bytes);
    return LoadStageData(stream, CurrentSheetChips());
}

TLoadResult Import(const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.SetBytes(bytes);
    return ImportV3Data(stream);
}

// The data file of the empty start-up stage.
QByteArray StartupFile() { return Le32(4000) + Le32(512) + Le32(448) + Repeat(3584, 0xFF) + Repeat(896, 0x0F); }

} // namespace

TEST(StageFile, StartupStageIsTheKnown4492Bytes)
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    const QByteArray bytes = Save();
    ASSERT_EQ(bytes.size(), 4492);
    EXPECT_EQ(bytes, StartupFile());
}

TEST(StageFile, CellsGoRowByRowIntoTheirBlocks)
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    constexpr int N = 32 * 28;
    MapBack[1][0] = 5; // offset 12 + 2 x 1
    MapBack[0][1] = 6; // 12 + 2 x 32
    MapFore[2][3] = 7; // 12 + 2N + 2 x (3 x 32 + 2)
    MapHit[4][5] = 9; // 12 + 4N + 5 x 32 + 4
    const QByteArray bytes = Save();
    EXPECT_EQ(Le16At(bytes, 14), 5);
    EXPECT_EQ(Le16At(bytes, 76), 6);
    EXPECT_EQ(Le16At(bytes, 12 + 2 * N + 2 * 98), 7);
    EXPECT_EQ(uint8_t(bytes[12 + 4 * N + 164]), 9);
    EXPECT_EQ(Le16At(bytes, 12), ChipNone);

    // And back: the same cells from the same bytes.
    const TStageSnapshot saved;
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    ASSERT_EQ(Load(bytes), TLoadResult::Ok);
    EXPECT_TRUE(TStageSnapshot().SameStageAndViewAs(saved));
}

TEST(StageFile, ChipsOffTheSheetAreDroppedBothWays)
{
    struct Case {
        int sheetWidth, sheetHeight;
        uint16_t chip;
        bool kept;
    };
    for (const Case& c :
        {Case{256, 448, 447, true}, Case{256, 448, 448, false}, Case{256, 448, 0xFFFE, false}, Case{0, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.sheetWidth << " x " << c.sheetHeight << ", chip " << c.chip);
        const uint16_t expected = c.kept ? c.chip : ChipNone;

        FreshStage();
        MapChipBmp = std::make_unique<TBitmap>(c.sheetWidth, c.sheetHeight);
        MapBack[1][0] = c.chip;
        MapFore[0][1] = c.chip;
        MapHit[1][0] = 3;
        const QByteArray bytes = Save();
        EXPECT_EQ(Le16At(bytes, 14), expected);
        EXPECT_EQ(Le16At(bytes, 12 + 2 * 896 + 64), expected);
        EXPECT_EQ(MapBack[1][0], expected);
        EXPECT_EQ(MapFore[0][1], expected);
        EXPECT_EQ(MapHit[1][0], 3); // hit values are not chips

        // Loading a file that holds the chip drops it the same way.
        QByteArray file = StartupFile();
        file[14] = char(c.chip & 0xff);
        file[15] = char(c.chip >> 8);
        FreshStage();
        MapChipBmp = std::make_unique<TBitmap>(c.sheetWidth, c.sheetHeight);
        ASSERT_EQ(Load(file), TLoadResult::Ok);
        EXPECT_EQ(MapBack[1][0], expected);
    }
}

TEST(StageFile, HitValuesAbove15BecomeEmptyBothWays)
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    MapHit[0][0] = 16;
    MapHit[1][0] = 255;
    MapHit[2][0] = 14;
    const QByteArray bytes = Save();
    const int hitBlock = 12 + 4 * 896;
    EXPECT_EQ(bytes.mid(hitBlock, 3), QByteArray::fromHex("0f0f0e"));
    EXPECT_EQ(MapHit[0][0], HitNone);
    EXPECT_EQ(MapHit[1][0], HitNone);

    QByteArray file = StartupFile();
    file[hitBlock] = char(16);
    file[hitBlock + 1] = char(200);
    file[hitBlock + 2] = char(0);
    ASSERT_EQ(Load(file), TLoadResult::Ok);
    EXPECT_EQ(MapHit[0][0], HitNone);
    EXPECT_EQ(MapHit[1][0], HitNone);
    EXPECT_EQ(MapHit[2][0], 0);
}

TEST(StageFile, RejectedFilesChangeNothing)
{
    const QByteArray valid = StartupFile();
    const QByteArray cells = valid.mid(12);
    struct Case {
        const char* what;
        QByteArray bytes;
        TLoadResult result;
    };
    const Case cases[] = {
        {"identifier in the other byte order", QByteArray::fromHex("00000fa0") + valid.mid(4), TLoadResult::IdError},
        {"shorter than the identifier", QByteArray::fromHex("a00f00"), TLoadResult::IdError},
        {"empty file", QByteArray(), TLoadResult::IdError},
        {"one byte more", valid + '\0', TLoadResult::SizeError},
        {"one byte less", valid.chopped(1), TLoadResult::SizeError},
        {"identifier only", Le32(4000), TLoadResult::SizeError},
        // (-512 x -448) passes the length check of a 512 x 448 stage.
        {"negative size", Le32(4000) + Le32(-512) + Le32(-448) + cells, TLoadResult::SizeError},
        // 65536 x 65552 wraps to 1048576 pixels, a length of 20492 bytes for 16.8 million cells.
        {"wrapped size", Le32(4000) + Le32(65536) + Le32(65552) + Repeat(20480, 0xFF), TLoadResult::SizeError},
        // Found by fuzzing: sizes without cells whose 32-bit pixel count wraps to near 0 have the
        // length of an empty file, 12 bytes, and would make a stage two billion pixels tall.
        {"2 x 2147483647 in 12 bytes", Le32(4000) + Le32(2) + Le32(INT32_MAX), TLoadResult::SizeError},
        {"8 x 536870912 in 12 bytes", Le32(4000) + Le32(8) + Le32(1 << 29), TLoadResult::SizeError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedStartupStage();
        const TStageSnapshot before;
        EXPECT_EQ(Load(c.bytes), c.result);
        EXPECT_EQ(TStageSnapshot(), before);
    }
    EXPECT_EQ(StageFileMessage(TLoadResult::IdError), QStringLiteral("ＩＤ認識エラー"));
    EXPECT_EQ(StageFileMessage(TLoadResult::SizeError), QStringLiteral("サイズがずれています。"));

    MarkedStartupStage();
    MapChipBmp.reset();
    const TStageSnapshot before;
    EXPECT_EQ(Load(valid), TLoadResult::NoSheet);
    EXPECT_EQ(TStageSnapshot(), before);
}

TEST(StageFile, LoadTakesTheFileSizeAndKeepsTheView)
{
    struct Case {
        int32_t width, height;
    };
    for (const Case& c : {Case{256, 224}, Case{320, 224}, Case{42, 40}, Case{0, 448}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const int columns = c.width / 16, rows = c.height / 16, n = columns * rows;
        const int64_t length = int64_t(c.width) * c.height / 256 * 5 + 12;
        QByteArray file = Le32(4000) + Le32(c.width) + Le32(c.height) + Repeat(4 * n, 0xFF) + Repeat(n, 0x0F);
        file += Repeat(length - file.size(), 0); // sizes that are not multiples of 16 leave a zero tail
        if (n > 0) {
            file[12 + 2 * n - 2] = 3; // the last background cell
            file[12 + 2 * n - 1] = 0;
        }

        MarkedStartupStage();
        ASSERT_EQ(Load(file), TLoadResult::Ok);
        EXPECT_EQ(StageWidth, c.width);
        EXPECT_EQ(StageHeight, c.height);
        for (auto* layer : {&MapBack, &MapFore}) {
            EXPECT_EQ(layer->Columns(), columns);
            EXPECT_EQ(layer->Rows(), rows);
        }
        EXPECT_EQ(MapHit.Columns(), columns);
        EXPECT_EQ(MapHit.Rows(), rows);
        if (n > 0) {
            EXPECT_EQ(MapBack[columns - 1][rows - 1], 3);
        }
        EXPECT_EQ(ViewPosX, 3); // the view stays where it was, even beyond the stage
        EXPECT_EQ(ViewPosY, 2);

        // Saved again it is the same file, tail included, whatever the buffer held before.
        TMemoryStream stream;
        stream.SetBytes(Repeat(length + 100, 0xAA));
        ASSERT_TRUE(SaveStageData(stream, CurrentSheetChips().value_or(0)));
        EXPECT_EQ(stream.Bytes().toHex(' ').toStdString(), file.toHex(' ').toStdString());
    }
}

TEST(StageFile, SaveThenLoadRestoresTheStageAsSaved)
{
    FreshStage();
    MapChipBmp = MakeTestSheet(448);
    ResizeStage(768, 672);
    for (int c = 0; c < MapBack.Columns(); ++c)
        for (int r = 0; r < MapBack.Rows(); ++r) {
            MapBack[c][r] = uint16_t((c * 13 + r * 5) % 500); // some beyond 447: dropped by the save
            MapFore[c][r] = (c + r) % 3 ? ChipNone : uint16_t(c + r);
            MapHit[c][r] = uint8_t((c * r) % 20);
        }
    const QByteArray bytes = Save();
    const TStageSnapshot saved;
    EXPECT_EQ(MapBack[35][0], ChipNone); // chip 455 was off the sheet
    EXPECT_EQ(MapBack[34][0], 442);

    FreshStage();
    MapChipBmp = MakeTestSheet(448);
    ASSERT_EQ(Load(bytes), TLoadResult::Ok);
    EXPECT_TRUE(TStageSnapshot().SameStageAndViewAs(saved));
}

TEST(StageFile, SaveAndWriteRefuseStagesTheFormatCannotHold)
{
    struct Case {
        const char* what;
        int32_t width, height;
    };
    // 2^28 x 15 pixels is 4026531840, beyond 32 bits: its length comes out negative.
    // 8 x 536870912 pixels wraps to a length of 12, as if the stage were empty.
    for (const Case& c : {Case{"wrapped length", 1 << 28, 15}, Case{"negative width", -256, 448},
             Case{"wrapped to the empty length", 8, 1 << 29}}) {
        SCOPED_TRACE(c.what);
        FreshStage();
        MapChipBmp = std::make_unique<TBitmap>(256, 448);
        ResizeStage(c.width, c.height);
        const TStageSnapshot before;
        TMemoryStream stream;
        stream.SetBytes("old");
        EXPECT_FALSE(SaveStageData(stream, CurrentSheetChips().value_or(0)));
        for (const std::optional<uint16_t> chips : {std::optional<uint16_t>(448), std::optional<uint16_t>()})
            EXPECT_FALSE(WriteStageData(stream, TStageLayers::OfStage(), chips));
        EXPECT_EQ(stream.Bytes(), "old");
        EXPECT_EQ(TStageSnapshot(), before);
    }

    // Layers that are not those of the size, which only a stage given as an argument can have.
    struct Layers {
        const char* what;
        std::function<void(TStageLayers&)> change;
    };
    for (const Layers& c : {Layers{"a row of hits short", [](TStageLayers& s) { s.hit = THitLayer(32, 27, 0); }},
             Layers{"a background column more", [](TStageLayers& s) { s.back = TChipLayer(33, 28, 0); }},
             Layers{"no foreground", [](TStageLayers& s) { s.fore = {}; }},
             Layers{"a width of a column more", [](TStageLayers& s) { s.width = 528; }}}) {
        SCOPED_TRACE(c.what);
        FreshStage();
        TStageLayers stage = TStageLayers::OfStage();
        c.change(stage);
        TMemoryStream stream;
        stream.SetBytes("old");
        EXPECT_FALSE(WriteStageData(stream, stage, 448));
        EXPECT_EQ(stream.Bytes(), "old");
    }
}

TEST(StageFile, WriteStageDataWritesTheStageGivenAndLeavesItAsItWas)
{
    // A stage of 48 x 14 cells with chips off a 448-chip sheet and hit values above 15.
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    ResizeStage(768, 224);
    MapBack[1][0] = 448;
    MapBack[2][0] = 447;
    MapFore[0][1] = 0xFFFE;
    MapHit[1][0] = 16;
    MapHit[0][1] = 255;
    TStageLayers stage = TStageLayers::OfStage();
    const TStageLayers before = stage;
    const QByteArray saved = Save();
    // The stage being edited is another one, and stays as it is.
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    const TStageSnapshot edited;

    TMemoryStream stream;
    ASSERT_TRUE(WriteStageData(stream, stage, 448));
    EXPECT_EQ(stream.Bytes(), saved);
    EXPECT_EQ(stage, before);

    // Without a chip count every value goes into the bytes as it is.
    ASSERT_TRUE(WriteStageData(stream, stage, std::nullopt));
    const QByteArray bytes = stream.Bytes();
    constexpr int N = 48 * 14;
    ASSERT_EQ(bytes.size(), saved.size());
    EXPECT_EQ(bytes.left(12), saved.left(12));
    EXPECT_EQ(Le16At(bytes, 12 + 2 * 1), 448);
    EXPECT_EQ(Le16At(bytes, 12 + 2 * 2), 447);
    EXPECT_EQ(Le16At(bytes, 12 + 2 * N + 2 * 48), 0xFFFE);
    EXPECT_EQ(uint8_t(bytes[12 + 4 * N + 1]), 16);
    EXPECT_EQ(uint8_t(bytes[12 + 4 * N + 48]), 255);
    EXPECT_EQ(Le16At(saved, 12 + 2 * 1), ChipNone);
    EXPECT_EQ(uint8_t(saved[12 + 4 * N + 48]), HitNone);
    EXPECT_EQ(stage, before);
    EXPECT_EQ(TStageSnapshot(), edited);
}

// The file of a stage is built whole in memory before it is written: where the memory left cannot
// hold it (a control group's limit), the save is refused before it empties any cell.
TEST(StageFile, SaveBeyondTheAvailableMemoryIsRefusedBeforeItChangesAnything)
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 16); // 16 chips: the cells below hold chips off it
    ResizeStage(512 * 16, 448 * 16); // 229,376 cells, a file of 1,146,892 bytes
    MapBack.Fill(40);
    const TStageSnapshot before;
    const TAvailableMemoryFigure available(1'100'000);
    TMemoryStream stream;
    EXPECT_THROW(SaveStageData(stream, CurrentSheetChips().value_or(0)), std::bad_alloc);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(TStageSnapshot(), before);
}

TEST(ImportV3, TakesBackgroundAndHitsAsTheyAreAndResetsTheView)
{
    constexpr int N = 32 * 28, C = 32;
    QByteArray file = Le32(512) + Le32(448) + Repeat(2 * N, 0xFF) + Repeat(N, 0x0F);
    ASSERT_EQ(file.size(), 2696);
    file[10] = 5; // column 1, row 0
    file[11] = 0;
    file[12] = char(3000 & 0xff); // column 2, row 0: chip 3000, off the sheet
    file[13] = char(3000 >> 8);
    file[8 + 2 * N + C] = 20; // hit of column 0, row 1

    MarkedStartupStage();
    ResizeStage(1024, 672);
    ASSERT_EQ(Import(file), TLoadResult::Ok);
    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(StageHeight, 448);
    EXPECT_EQ(MapBack[1][0], 5);
    EXPECT_EQ(MapBack[2][0], 3000);
    EXPECT_EQ(MapBack[0][0], ChipNone);
    EXPECT_EQ(MapHit[0][1], 20);
    EXPECT_EQ(MapHit[0][0], HitNone);
    EXPECT_EQ(MapFore, TChipLayer(32, 28, ChipNone));
    EXPECT_EQ(MapHit.Columns(), 32);
    EXPECT_EQ(MapHit.Rows(), 28);
    EXPECT_EQ(ViewPosX, 0);
    EXPECT_EQ(ViewPosY, 0);
    EXPECT_EQ(MousePosX, 0);
    EXPECT_EQ(MousePosY, 0);

    // The next save with the 448-chip sheet drops chip 3000 and clamps hit 20.
    const QByteArray saved = Save();
    EXPECT_EQ(Le16At(saved, 12 + 4), ChipNone);
    EXPECT_EQ(Le16At(saved, 12 + 2), 5);
    EXPECT_EQ(uint8_t(saved[12 + 4 * N + C]), HitNone);
    EXPECT_EQ(MapBack[2][0], ChipNone);
    EXPECT_EQ(MapHit[0][1], HitNone);
}

TEST(ImportV3, RejectedFilesChangeNothing)
{
    const QByteArray valid = Le32(512) + Le32(448) + Repeat(2 * 896, 0xFF) + Repeat(896, 0x0F);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a data file of the current format", StartupFile()},
        {"one byte more", valid + '\0'},
        {"one byte less", valid.chopped(1)},
        {"shorter than the size", Le32(512)},
        // (-32) x (-28) cells is 896 cells, the length of a 512 x 448 stage.
        {"negative size", Le32(-512) + Le32(-448) + valid.mid(8)},
        // 65536 x 21846 cells x 3 wraps to 131072 bytes.
        {"wrapped cell count", Le32(65536 * 16) + Le32(21846 * 16) + Repeat(131072, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedStartupStage();
        const TStageSnapshot before;
        EXPECT_EQ(Import(c.bytes), TLoadResult::SizeError);
        EXPECT_EQ(TStageSnapshot(), before);
    }
    EXPECT_EQ(ImportV3Message(TLoadResult::SizeError),
        QStringLiteral("データのサイズがずれています。ver3データではありません。"));

    // Sound files of stages of more than 2^31 - 1 pixels, which no data file can describe: a
    // message of their own, not that they are no version-3 data.
    const Case tooLarge[] = {
        {"a column too thin for a cell, endlessly tall", Le32(2) + Le32(2147483647)},
        {"15 x 143165577, no cells", Le32(15) + Le32(143165577)},
        // 31 x 69273667 pixels: one column of 4329604 cells, 2^31 + 30 pixels.
        {"one column of 4329604 cells", Le32(31) + Le32(69273667) + Repeat(3 * 4329604, 0)},
    };
    for (const Case& c : tooLarge) {
        SCOPED_TRACE(c.what);
        MarkedStartupStage();
        const TStageSnapshot before;
        EXPECT_EQ(Import(c.bytes), TLoadResult::TooLarge);
        EXPECT_EQ(TStageSnapshot(), before);
    }
    EXPECT_EQ(
        ImportV3Message(TLoadResult::TooLarge), QStringLiteral("ステージが大きすぎてこのエディタでは扱えません。"));
    // One pixel fewer fits, and loads.
    MarkedStartupStage();
    EXPECT_EQ(Import(Le32(31) + Le32(69273666) + Repeat(3 * 4329604, 0)), TLoadResult::Ok);
    EXPECT_EQ(StageHeight, 69273666);

    // What the current format's start-up file is taken for: a 4000 x 512 stage of 24008 bytes.
    MarkedStartupStage();
    ASSERT_EQ(Import(StartupFile().left(8) + Repeat(24000, 0)), TLoadResult::Ok);
    EXPECT_EQ(StageWidth, 4000);
    EXPECT_EQ(StageHeight, 512);
}

TEST(ImportV3, LengthCountsWholeCellsWhereTheDataFileCountsPixels)
{
    // For sizes that are not multiples of 16 the two rules differ: the version-3 file holds
    // exactly its whole cells, while the data file's length comes from the pixel count.
    struct Case {
        int32_t width, height;
        qsizetype v3Length, pixelRuleLength, dataFileLength;
    };
    for (const Case& c :
        {Case{520, 448, 8 + 3 * 32 * 28, 910 * 3 + 8, 910 * 5 + 12}, Case{40, 40, 8 + 3 * 4, 26, 42}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const int columns = c.width / 16, rows = c.height / 16, n = columns * rows;
        QByteArray file = Le32(c.width) + Le32(c.height) + Repeat(2 * n, 0xFF) + Repeat(n, 0x0F);
        ASSERT_EQ(file.size(), c.v3Length);
        file[8 + 2 * n - 2] = 7; // the last background cell
        file[8 + 2 * n - 1] = 0;

        MarkedStartupStage();
        const TStageSnapshot before;
        EXPECT_EQ(Import(file + Repeat(c.pixelRuleLength - c.v3Length, 0)), TLoadResult::SizeError);
        EXPECT_EQ(TStageSnapshot(), before);

        ASSERT_EQ(Import(file), TLoadResult::Ok);
        EXPECT_EQ(StageWidth, c.width);
        EXPECT_EQ(StageHeight, c.height);
        EXPECT_EQ(MapBack.Columns(), columns);
        EXPECT_EQ(MapHit.Rows(), rows);
        EXPECT_EQ(MapBack[columns - 1][rows - 1], 7);

        // Saved, it takes the data file's length, with a zero tail after the cells.
        const QByteArray saved = Save();
        ASSERT_EQ(saved.size(), c.dataFileLength);
        EXPECT_EQ(Le16At(saved, 12 + 2 * n - 2), 7);
        EXPECT_EQ(saved.mid(12 + 5 * n), Repeat(c.dataFileLength - 12 - 5 * n, 0));
    }
}
