// The recovery snapshot's file: every stage comes back exactly, with its sheet, path, view and
// edit layer; whatever is not a whole snapshot of this version is refused, never half read.
#include "files/DataFile.h"
#include "files/Snapshot.h"
#include "support/AvailableMemoryFigure.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A stage of the given size whose cells differ, with chips off any sheet and hit values the data
// file could not hold.
TStageLayers StageOf(int32_t width, int32_t height)
{
    TStageLayers stage{width, height, {}, {}, {}};
    const int32_t columns = ColumnsOf(width), rows = RowsOf(height);
    stage.back = TChipLayer(columns, rows, 0);
    stage.fore = TChipLayer(columns, rows, 0);
    stage.hit = THitLayer(columns, rows, 0);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows && r < 64; ++r) {
            // The factor 31 makes a swap of columns and rows show. Only the first 64 rows are
            // filled, which keeps the column of a million rows quick; the rest stay 0.
            stage.back[c][r] = uint16_t(c * 31 + r);
            stage.fore[c][r] = uint16_t(60000 + c + r);
            stage.hit[c][r] = uint8_t(c + 3 * r);
        }
    return stage;
}

TBitmap SheetOf(int height)
{
    TBitmap sheet(256, height);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, 255 - i, i / 2);
    sheet.SetPalette(palette);
    // Within a row all 256 palette indices occur once. The cast keeps the low 8 bits, so row 256
    // repeats row 0. A height of 0 leaves the sheet without pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 256; ++x)
            sheet.ScanLine(y)[x] = uint8_t(x ^ y);
    return sheet;
}

// The sheets are compared as BMP bytes, which covers palette and pixels together. The checks are
// EXPECTs, so one run reports every field that differs.
void ExpectSame(const TSnapshot& a, const TSnapshot& b)
{
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.sheet.ToBmp(), b.sheet.ToBmp());
    EXPECT_EQ(a.stageFile, b.stageFile);
    EXPECT_EQ(a.viewX, b.viewX);
    EXPECT_EQ(a.viewY, b.viewY);
    EXPECT_EQ(a.editLayer, b.editLayer);
    EXPECT_EQ(a.takenAt, b.takenAt);
    EXPECT_EQ(a.rules, b.rules);
}

} // namespace

TEST(Snapshot, EveryKindOfStageComesBackExactlyThroughTheFile)
{
    struct Case {
        const char* what;
        int32_t width, height;
        int sheetHeight;
        QString stageFile;
    };
    // The size in pixels has to be stored itself: 1000 x 333 has 62 columns and 20 rows, from
    // which only 992 x 320 could be worked out.
    const Case cases[] = {
        {"the start-up stage, never saved", 512, 448, 448, {}},
        {"a size that is no multiple of a cell", 1000, 333, 2048, QStringLiteral("/home/u/ステージ 1.dat")},
        {"no cells at all", 0, 0, 16, QStringLiteral("a.dat")},
        {"one column of a million rows", 16, 16000000, 16, QStringLiteral("tall.dat")},
        // As large as the editor holds: 65536 x 32767 is just under 2^31 - 1 pixels.
        {"the largest stage", 65536, 32767, 2048, QStringLiteral("/x/big.dat")},
        {"no sheet", 256, 224, 0, {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view position includes a negative value, and the time is too large for 32 bits, so a
        // lost sign or a narrowed field would show.
        const TSnapshot snapshot{
            StageOf(c.width, c.height), SheetOf(c.sheetHeight), c.stageFile, -1, 3, 2, 1765000000123, {}};
        // Each case writes over the same file. A smaller snapshot after a larger one must leave no
        // old bytes behind, since a file with bytes too many is refused.
        const QString file = dir.filePath(QStringLiteral("s.snapshot"));
        SaveSnapshotFile(file, snapshot);
        const std::optional<TSnapshot> back = LoadSnapshotFile(file);
        ASSERT_TRUE(back);
        ExpectSame(*back, snapshot);
    }
}

TEST(Snapshot, WhatIsNoWholeSnapshotOfThisVersionIsRefused)
{
    // The offsets patched below depend on this path: its length is at 48 and its 5 bytes start at
    // 52, so the sheet's width comes at 57 and its height at 61. A path of another length would
    // shift both.
    const TSnapshot snapshot{StageOf(512, 448), SheetOf(64), QStringLiteral("a.dat"), 0, 0, 1, 5, {}};
    const QByteArray whole = SnapshotBytes(snapshot);
    // The unchanged bytes must be readable, or the refusals below would prove nothing about the
    // single change made in each case.
    ASSERT_TRUE(ReadSnapshot(whole));
    const auto with = [&](qsizetype at, const QByteArray& bytes) {
        // As many bytes are replaced as are put in, on a copy, so the total length stays right and
        // the patched field alone is the reason for refusal.
        return QByteArray(whole).replace(at, bytes.size(), bytes);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The rules are empty here, so the last 4 bytes of the snapshot are their length. The stage
    // data file is sized for 512 x 448 pixels: 32 x 28 = 896 cells of 5 bytes each.
    const Case cases[] = {
        {"empty", {}},
        {"the identifier alone", whole.left(8)},
        {"torn in the header", whole.left(30)},
        {"torn in the path", whole.left(60)},
        {"torn in the cells", whole.left(whole.size() - 1)},
        {"a byte too many", whole + '\0'},
        {"a stage data file", QByteArray(Le32(4000) + Le32(512) + Le32(448)) + QByteArray(5 * 896, '\0')},
        {"another identifier", with(0, "RZ4SNAQ")},
        {"a newer version", with(8, Le32(3))},
        {"rules longer than the file", with(whole.size() - 4, Le32(1))},
        {"rules of a negative length", with(whole.size() - 4, Le32(-1))},
        {"a length that is not the file's", with(12, Le32(int32_t(whole.size() - 1)))},
        {"a negative width", with(28, Le32(-512))},
        {"a size beyond the editor's", with(28, Le32(1 << 23))}, // 2^23 x 448 pixels
        {"a path longer than the file", with(48, Le32(1 << 20))},
        {"a negative path length", with(48, Le32(-1))},
        {"a path that is no UTF-8", with(52, "\xff\xfe")},
        {"a sheet wider than a sheet", with(57, Le32(257))},
        {"a sheet taller than a sheet", with(61, Le32(4096))},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stage.snapshot"));
    // The summary that lists a session reads only the header, yet refuses the same files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadSnapshot(c.bytes));
        WriteWholeFile(file, c.bytes);
        EXPECT_FALSE(ReadSnapshotSummary(file));
    }
    // The same file with the whole bytes is accepted, so the refusals above came from the contents
    // and not from the path or the reader.
    WriteWholeFile(file, whole);
    const std::optional<TSnapshotSummary> summary = ReadSnapshotSummary(file);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->takenAt, 5);
    EXPECT_EQ(summary->stageFile, QStringLiteral("a.dat"));
    EXPECT_EQ(summary->width, 512);
    EXPECT_EQ(summary->height, 448);
    EXPECT_EQ(summary->bytes, whole.size());

    // A file that can't be read gives an empty result, not an exception.
    EXPECT_FALSE(LoadSnapshotFile(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(LoadSnapshotFile(dir.path())); // a folder
    EXPECT_FALSE(ReadSnapshotSummary(dir.path()));
}

TEST(Snapshot, TooLittleMemoryToReadItIsNoDamagedFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stage.snapshot"));
    const QByteArray whole = SnapshotBytes({StageOf(512, 448), SheetOf(64), {}, 0, 0, 0, 5, {}});
    WriteWholeFile(file, whole);
    {
        // The bytes fit, but not the stage read out of them beside.
        const TAvailableMemoryFigure memory(whole.size() + whole.size() / 2);
        EXPECT_FALSE(MemoryFitsSnapshot(whole.size()));
        // An exception, not the empty result, which stands for a file that is no whole snapshot. A
        // caller can thus tell a good snapshot it has no room for from a damaged one.
        EXPECT_THROW(LoadSnapshotFile(file), std::bad_alloc);
        EXPECT_TRUE(ReadSnapshotSummary(file)); // a listing still reads it
    }
    // The memory figure ended with the block above, and the untouched file loads.
    EXPECT_TRUE(LoadSnapshotFile(file));
}

TEST(Snapshot, KeepsTheRulesAndReadsSnapshotsWrittenBeforeThereWereRules)
{
    TSnapshot snapshot{StageOf(512, 448), SheetOf(64), QStringLiteral("a.dat"), 0, 0, 1, 5, {}};
    snapshot.rules = QByteArray(R"({"format": "ruzev4-rules", "version": 1, "rules": []})");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.snapshot"));
    SaveSnapshotFile(file, snapshot);
    const std::optional<TSnapshot> back = LoadSnapshotFile(file);
    ASSERT_TRUE(back);
    ExpectSame(*back, snapshot);
    ASSERT_TRUE(ReadSnapshotSummary(file));

    // Version 1: the same bytes without the rules' part, and their own length.
    snapshot.rules.clear();
    // With the rules cleared, their part is just a length of 0 in the last 4 bytes, and cutting
    // those off leaves the older layout.
    QByteArray first = SnapshotBytes(snapshot);
    first.chop(4);
    // The version is at 8 and the 64-bit length at 12, written as its low half and a high half of
    // 0. The length must be taken after the cut, or the bytes would be refused as torn.
    first.replace(8, 4, Le32(1)).replace(12, 8, Le32(int32_t(first.size())) + Le32(0));
    const std::optional<TSnapshot> old = ReadSnapshot(first);
    ASSERT_TRUE(old);
    // The rules are empty in this snapshot, so an older file has to read back with empty rules.
    ExpectSame(*old, snapshot);
    WriteWholeFile(file, first);
    const std::optional<TSnapshotSummary> summary = ReadSnapshotSummary(file);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->bytes, first.size());
}
