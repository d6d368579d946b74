// Writes the first inputs of the fuzz targets, one folder each: the data file of the start-up
// stage (4492 bytes), a version-3 file of the same stage size (2696 bytes), stages of odd sizes,
// small chip pictures in the kinds of BMP the editor writes, and rules files. The sample assets and the outside
// BMP suite are added beside them by scripts/fuzz.sh.
#include "files/DataFile.h"
#include "files/ClipFormat.h"
#include "files/RulesFile.h"
#include "files/Snapshot.h"
#include "platform/Bitmap.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <functional>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The data file of a stage of the given size whose cells are filled by fill(column, row).
QByteArray DataFile(int32_t width, int32_t height, const std::function<void(int32_t, int32_t)>& fill)
{
    ResetModule();
    InitStartupStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    ResizeStage(width, height);
    for (int32_t r = 0; r < MapBack.Rows(); ++r)
        for (int32_t c = 0; c < MapBack.Columns(); ++c)
            fill(c, r);
    TMemoryStream stream;
    if (!SaveStageData(stream, CurrentSheetChips().value_or(0)))
        std::exit(1);
    return stream.Bytes();
}

// A version-3 file: width, height, background chips, hit values.
QByteArray V3File(int32_t width, int32_t height, uint16_t (*chip)(int), uint8_t (*hit)(int))
{
    TMemoryStream stream;
    stream.WriteInt32(width);
    stream.WriteInt32(height);
    const int cells = (width / 16) * (height / 16);
    for (int i = 0; i < cells; ++i)
        stream.WriteUInt16(chip(i));
    for (int i = 0; i < cells; ++i)
        stream.WriteUInt8(hit(i));
    return stream.Bytes();
}

TBitmap Sheet(int width, int height)
{
    TBitmap sheet(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.ScanLine(y)[x] = (x + y) % 9 == 0 ? 255 : uint8_t(x / 16 + y / 16 * 16);
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* target : {"stage_file", "import_v3", "chip_sheet", "snapshot", "clip_block", "rules_file"})
        out.mkpath(QString::fromLatin1(target));

    const QByteArray startup = DataFile(512, 448, [](int32_t, int32_t) {});
    const QByteArray v3 = V3File(
        512, 448, [](int i) { return uint16_t(i % 5 == 0 ? 0xFFFF : i); }, [](int i) { return uint8_t(i % 17); });
    if (startup.size() != 4492 || v3.size() != 2696)
        return 1;
    for (const char* target : {"stage_file", "import_v3"}) {
        Write(out.filePath(QStringLiteral("%1/startup-4492.dat").arg(target)), startup);
        Write(out.filePath(QStringLiteral("%1/v3-2696.dat").arg(target)), v3);
    }
    Write(out.filePath("stage_file/screen-with-chips.dat"), DataFile(256, 224, [](int32_t c, int32_t r) {
        MapBack[c][r] = uint16_t(r * 16 + c);
        MapFore[c][r] = (c + r) % 3 ? ChipNone : uint16_t(447 - c);
        MapHit[c][r] = uint8_t((c + r) % 16);
    }));
    Write(out.filePath("stage_file/odd-size.dat"),
        DataFile(40, 40, [](int32_t c, int32_t r) { MapBack[c][r] = uint16_t(c + r); }));
    Write(out.filePath("import_v3/odd-size.dat"),
        V3File(
            40, 24, [](int i) { return uint16_t(3000 + i); }, [](int i) { return uint8_t(20 + i); }));
    // Sound, but of more pixels than a data file can describe (2^31 + 7, no cells).
    Write(out.filePath("import_v3/too-large.dat"),
        V3File(
            15, 143165577, [](int i) { return uint16_t(i); }, [](int i) { return uint8_t(i); }));

    TSnapshot snapshot{{48, 40, TChipLayer(3, 2, 7), TChipLayer(3, 2, 60000), THitLayer(3, 2, 200)}, Sheet(256, 16),
        QStringLiteral("/home/u/a.dat"), -1, 0, 2, 1765000000000,
        R"({"format": "ruzev4-rules", "version": 1, "rules": []})"};
    Write(out.filePath("snapshot/small.snapshot"), SnapshotBytes(snapshot));

    TClipBlock fore{1, TLayerId::Fore, 3, 2, {4, 5}, {7, ChipNone, 60000, 1, 2, 3}};
    TClipBlock all{3, TLayerId::Back, 2, 1, {0, 9}, {1, 2, ChipNone, 5, 15, 200}};
    Write(out.filePath("clip_block/fore-3x2.cells"), *ClipBlockBytes(fore));
    Write(out.filePath("clip_block/all-2x1.cells"), *ClipBlockBytes(all));

    Write(out.filePath("chip_sheet/sheet-256x40.bmp"), Sheet(256, 40).ToBmp());
    Write(out.filePath("chip_sheet/sheet-256x64.bmp"), Sheet(256, 64).ToBmp());
    Write(out.filePath("chip_sheet/hits-256x16.bmp"), Sheet(256, 16).ToBmp());
    Write(out.filePath("chip_sheet/narrow-100x20.bmp"), Sheet(100, 20).ToBmp());
    QImage mono(256, 32, QImage::Format_Mono);
    mono.fill(0);
    for (int x = 0; x < 256; x += 3)
        mono.setPixel(x, x % 32, 1);
    QByteArray monoFile;
    {
        QBuffer buffer(&monoFile);
        buffer.open(QIODevice::WriteOnly);
        mono.save(&buffer, "BMP");
    }
    Write(out.filePath("chip_sheet/mono-256x32.bmp"), monoFile);

    // Rules files: the one of the format's description, and one of every size and kind of token.
    Write(out.filePath("rules_file/grass.rules.json"), R"({"format": "ruzev4-rules", "version": 1, "rules": [
  {"name": "grass top", "layer": "background", "pattern": ["* 15 *", "*  0 *", "*  * *"], "chips": [5, 7],
   "weights": [3, 1]},
  {"name": "inside", "layer": "background", "pattern": ["0"], "chips": [6]}],
 "chipHits": {"5": 0, "6": 0, "7": 0}})");
    const auto square = [](int side) {
        std::vector<TPatternToken> pattern;
        for (int i = 0; i < side * side; ++i)
            pattern.push_back({TPatternToken::TKind(i % 3), uint8_t(i % 3 == 0 ? 0 : i % 16)});
        return pattern;
    };
    TTileRules sizes;
    for (const int side : {1, 3, 5, 7})
        sizes.rules.push_back({QStringLiteral("side %1").arg(side), side % 4 == 1 ? TLayerId::Back : TLayerId::Fore,
            side, square(side), {uint16_t(side), uint16_t(side + 100)}, {2, 1}});
    sizes.chipHits = {{1, 0}, {3, 15}};
    Write(out.filePath("rules_file/sizes.rules.json"), RulesFileBytes(sizes));
    return 0;
}
