/*
 * Turns the editing state into one flat byte block and back, and stores that block as a file.
 * Writing computes the exact length first, then fills a buffer of that size through a cursor.
 * Reading walks the same field order with a bounds-checked cursor and gives up at the first value
 * that does not fit. The full read and the summary share one header check; the summary then
 * compares lengths instead of reading the cells. Any change to the field order or sizes must be
 * made in the length calculation, the writer, the reader and the summary together.
 */
#include "files/Snapshot.h"

#include "files/CellBlocks.h"
#include "platform/FileWriter.h"
#include "platform/AvailableMemory.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"

#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cstring>

// The cells are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char Identifier[8] = {'R', 'Z', '4', 'S', 'N', 'A', 'P', '\0'};
// Identifier, version, length, time, width, height, view x, view y, edit layer, path length.
constexpr qint64 HeaderBytes = 8 + 4 + 8 + 8 + 4 * 6;
constexpr int32_t PathMaxBytes = 64 * 1024;
// These bound what a header can claim: at most 256 x 2048 = 524288 pixel bytes, one per pixel.
constexpr int32_t SheetMaxWidth = 256, SheetMaxHeight = 2048;
constexpr qint64 PaletteBytes = 256 * 4;
// The rules a snapshot may carry: as long as a rules file may be.
constexpr int64_t RulesMaxBytes = int64_t(4) << 20;

template <typename Cell> qint64 BlockBytes(const TLayer<Cell>& layer)
{
    return qint64(layer.Columns()) * layer.Rows() * qint64(sizeof(Cell));
}

// Fills a buffer whose size is fixed at construction. Put makes no bounds check and the buffer
// starts uninitialised, so the length passed in must equal the sum of everything put.
class TWriter {
public:
    explicit TWriter(qint64 length) : bytes_(length, Qt::Uninitialized) { }
    void Put(const void* from, qint64 count)
    {
        // An empty array may give a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (count > 0)
            std::memcpy(bytes_.data() + at_, from, size_t(count));
        at_ += count;
    }
    template <typename Int> void PutInt(Int value) { Put(&value, sizeof value); }
    template <typename Cell> void PutLayer(const TLayer<Cell>& layer)
    {
        // The cells lie in one block, column after column, so one copy from the first column takes
        // them all. Without columns there is no first column to point at.
        if (layer.Columns() > 0)
            Put(layer[0], BlockBytes(layer));
    }
    QByteArray Bytes() { return std::move(bytes_); }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

// Reads forward through bytes it does not own: the array must outlive the reader. A refused Take
// moves nothing and leaves its target untouched.
class TReader {
public:
    explicit TReader(const QByteArray& bytes) : bytes_(bytes) { }
    qint64 Left() const { return bytes_.size() - at_; }
    bool Take(void* to, qint64 count)
    {
        if (count < 0 || count > Left())
            return false;
        if (count > 0)
            std::memcpy(to, bytes_.constData() + at_, size_t(count));
        at_ += count;
        return true;
    }
    template <typename Int> bool TakeInt(Int& value) { return Take(&value, sizeof value); }
    qint64 At() const { return at_; }
    template <typename Cell> bool TakeLayer(TLayer<Cell>& layer, int32_t columns, int32_t rows)
    {
        // Checked before Resize, so that sizes claimed by a torn file cannot cause a large
        // allocation.
        if (qint64(columns) * rows * qint64(sizeof(Cell)) > Left())
            return false;
        layer.Resize(columns, rows);
        return columns == 0 || Take(layer[0], BlockBytes(layer));
    }

private:
    const QByteArray& bytes_;
    qint64 at_ = 0;
};

// Everything before the palette, checked: the identifier, the version, the length against the
// file's (fileBytes), the time, the sizes, the view, the edit layer, the path (UTF-8, as the writer
// writes it) and the sheet's size, which it leaves in sheetWidth and sheetHeight.
bool TakeHead(TReader& in, qint64 fileBytes, TSnapshot& s, int32_t& sheetWidth, int32_t& sheetHeight, uint32_t& version)
{
    char identifier[sizeof Identifier];
    int64_t length = 0;
    int32_t pathBytes = 0;
    // The order matters: the identifier and version are settled before any later field is given a
    // meaning, and the length check refuses a truncated file early.
    if (!in.Take(identifier, sizeof identifier) || std::memcmp(identifier, Identifier, sizeof Identifier) != 0 ||
        !in.TakeInt(version) || version < 1 || version > SnapshotVersion || !in.TakeInt(length) ||
        length != fileBytes || !in.TakeInt(s.takenAt))
        return false;
    for (int32_t* value : {&s.stage.width, &s.stage.height, &s.viewX, &s.viewY, &s.editLayer, &pathBytes})
        if (!in.TakeInt(*value))
            return false;
    // The path length is bounded before the array is allocated with it.
    if (!StageSizeInRange(s.stage.width, s.stage.height) || pathBytes < 0 || pathBytes > PathMaxBytes)
        return false;
    QByteArray path(pathBytes, Qt::Uninitialized);
    if (!in.Take(path.data(), pathBytes) || !in.TakeInt(sheetWidth) || !in.TakeInt(sheetHeight) || sheetWidth < 0 ||
        sheetWidth > SheetMaxWidth || sheetHeight < 0 || sheetHeight > SheetMaxHeight)
        return false;
    s.stageFile = QString::fromUtf8(path);
    // Invalid UTF-8 decodes to replacement characters, which encode to other bytes, so such a path
    // fails this comparison.
    return s.stageFile.toUtf8() == path;
}

// Takes the path already encoded, since its byte count can exceed its character count. The 8 is
// the sheet's width and height, the 4 the length of the rules. With no path, pixels, cells or
// rules: 52 + 0 + 8 + 1024 + 4 = 1088.
qint64 SnapshotLength(const TSnapshot& s, const QByteArray& path)
{
    qint64 length = HeaderBytes + path.size() + 8 + PaletteBytes + qint64(s.sheet.Width()) * s.sheet.Height();
    for (const TLayerId id : AllLayerIds)
        s.stage.Layer(id, [&](const auto& cells, auto) { length += BlockBytes(cells); });
    return length + 4 + s.rules.size();
}

} // namespace

QByteArray SnapshotBytes(const TSnapshot& s)
{
    const QByteArray path = s.stageFile.toUtf8();
    const qint64 length = SnapshotLength(s, path);
    TWriter out(length);
    out.Put(Identifier, sizeof Identifier);
    out.PutInt(SnapshotVersion);
    out.PutInt(int64_t(length));
    out.PutInt(s.takenAt);
    // The same order as the list of fields in TakeHead.
    for (const int32_t value : {s.stage.width, s.stage.height, s.viewX, s.viewY, s.editLayer, int32_t(path.size())})
        out.PutInt(value);
    out.Put(path.constData(), path.size());
    out.PutInt(int32_t(s.sheet.Width()));
    out.PutInt(int32_t(s.sheet.Height()));
    for (int i = 0; i < 256; ++i)
        out.PutInt(uint32_t(s.sheet.Palette().value(i)));
    // Only Width() bytes of each row are written, so the rows are packed whatever the bitmap's own
    // row spacing is.
    for (int y = 0; y < s.sheet.Height(); ++y)
        out.Put(s.sheet.ScanLine(y), s.sheet.Width());
    for (const TLayerId id : AllLayerIds)
        s.stage.Layer(id, [&](const auto& cells, auto) { out.PutLayer(cells); });
    out.PutInt(int32_t(s.rules.size()));
    out.Put(s.rules.constData(), s.rules.size());
    return out.Bytes();
}

std::optional<TSnapshot> ReadSnapshot(const QByteArray& bytes)
{
    TReader in(bytes);
    TSnapshot s;
    int32_t sheetWidth = 0, sheetHeight = 0;
    uint32_t version = 0;
    // Palette and pixels are measured here in one go, which is why the Take calls that fill them
    // below need no check.
    if (!TakeHead(in, bytes.size(), s, sheetWidth, sheetHeight, version) ||
        in.Left() < PaletteBytes + qint64(sheetWidth) * sheetHeight)
        return std::nullopt;
    QList<QRgb> palette(256);
    for (QRgb& colour : palette)
        in.TakeInt(colour);
    s.sheet = TBitmap(sheetWidth, sheetHeight);
    s.sheet.SetPalette(std::move(palette));
    for (int y = 0; y < sheetHeight; ++y)
        in.Take(s.sheet.ScanLine(y), sheetWidth);
    const int32_t columns = ColumnsOf(s.stage.width), rows = RowsOf(s.stage.height);
    bool taken = true;
    // Once one layer fails, the short circuit keeps the later ones from being resized or read.
    for (const TLayerId id : AllLayerIds)
        s.stage.Layer(id, [&](auto& cells, auto) { taken = taken && in.TakeLayer(cells, columns, rows); });
    if (!taken)
        return std::nullopt;
    if (version >= 2) {
        int32_t rulesBytes = 0;
        // The rules must reach exactly to the end of the file, so a wrong length is refused before
        // allocating.
        if (!in.TakeInt(rulesBytes) || rulesBytes < 0 || rulesBytes > RulesMaxBytes || rulesBytes != in.Left())
            return std::nullopt;
        s.rules = QByteArray(rulesBytes, Qt::Uninitialized);
        in.Take(s.rules.data(), rulesBytes);
    }
    // For version 1 this is the check that nothing follows the cells.
    if (in.Left() != 0)
        return std::nullopt;
    return s;
}

void SaveSnapshotFile(const QString& fileName, const TSnapshot& snapshot)
{
    // Built before the writer is created, so running out of memory here happens before the file is
    // touched.
    const QByteArray bytes = SnapshotBytes(snapshot);
    TFileWriter writer(fileName, bytes.size(), TFileWriter::TFlush::ToDisk);
    writer.Write(bytes.constData(), bytes.size());
    writer.Commit();
}

std::optional<TSnapshot> LoadSnapshotFile(const QString& fileName)
{
    if (!MemoryFitsSnapshot(QFileInfo(fileName).size()))
        throw std::bad_alloc();
    // Only platform errors become an empty result; a std::bad_alloc thrown while loading still
    // reaches the caller.
    try {
        TMemoryStream stream;
        stream.LoadFromFile(fileName);
        return ReadSnapshot(stream.Bytes());
    } catch (const EPlatformError&) {
        return std::nullopt; // unreadable, or gone meanwhile
    }
}

bool MemoryFitsSnapshot(qint64 fileBytes)
{
    try {
        CheckMemoryFor(2 * fileBytes); // the bytes, and the stage read out of them beside
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<TSnapshotSummary> ReadSnapshotSummary(const QString& fileName)
{
    // A few kilobytes at most, read whatever memory is short: short memory must not make a
    // session look unreadable.
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Enough for the longest header: 52 + 65536 + 8 = 65596 bytes. A shorter file simply yields
    // fewer, and TakeHead refuses what is missing.
    const QByteArray head = file.read(HeaderBytes + PathMaxBytes + 8);
    TReader in(head);
    TSnapshot s; // its head alone: no cells, no sheet
    int32_t sheetWidth = 0, sheetHeight = 0;
    uint32_t version = 0;
    if (!TakeHead(in, info.size(), s, sheetWidth, sheetHeight, version))
        return std::nullopt;
    // The length its sizes give, so that a torn file is refused without reading it; the rules'
    // length is read where the cells end.
    const qint64 cells = qint64(ColumnsOf(s.stage.width)) * RowsOf(s.stage.height);
    // At() now stands just past the sheet's sizes, where the palette begins. Each cell takes 2 + 2
    // + 1 = 5 bytes over the three layers, so 100 cells add 500.
    qint64 whole = in.At() + PaletteBytes + qint64(sheetWidth) * sheetHeight +
        cells * qint64(2 * sizeof(uint16_t) + sizeof(uint8_t));
    if (version >= 2) {
        int32_t rulesBytes = -1;
        // A file cut off before this point fails the seek or gives fewer than 4 bytes, and is
        // refused.
        if (!file.seek(whole) || file.read(reinterpret_cast<char*>(&rulesBytes), 4) != 4 || rulesBytes < 0 ||
            rulesBytes > RulesMaxBytes)
            return std::nullopt;
        whole += 4 + rulesBytes;
    }
    if (whole != info.size())
        return std::nullopt;
    return TSnapshotSummary{s.takenAt, s.stageFile, s.stage.width, s.stage.height, info.size()};
}
