/*
 * Keeps a palette picture in memory and converts it from image files, to BMP and to screen
 * colours. Loading decodes into a QImage, checks its format and builds a second picture that
 * replaces this one only at the end. Saving runs through ProduceBmp, which asks a row function for
 * bytes and passes full blocks on: SaveBmpFile sends them to a file, ToBmp to a byte array.
 * Changes to size or pixels mark the content version, which takes a new number at the next query.
 */
#include "platform/Bitmap.h"

#include "platform/Errors.h"
#include "platform/FileWriter.h"
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr int kPaletteSize = 256;

// The 16 classic colours, a 6 x 6 x 6 colour cube and 24 greys: the palette of a picture
// that never had one of its own (the blank start-up sheet).
QList<QRgb> MakeDefaultPalette()
{
    static constexpr QRgb classic[16] = {
        0xff000000,
        0xff800000,
        0xff008000,
        0xff808000,
        0xff000080,
        0xff800080,
        0xff008080,
        0xffc0c0c0,
        0xff808080,
        0xffff0000,
        0xff00ff00,
        0xffffff00,
        0xff0000ff,
        0xffff00ff,
        0xff00ffff,
        0xffffffff,
    };
    QList<QRgb> palette(classic, classic + 16);
    // Steps of 51 reach from 0 to 255. A cube colour has index 16 + 36r + 6g + b, so r = 1, g = 2,
    // b = 3 is entry 67.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    // 16 + 216 entries are there already, so this adds 24 greys, from 8 to 238.
    for (int i = 0; palette.size() < kPaletteSize; ++i)
        palette.append(qRgb(8 + i * 10, 8 + i * 10, 8 + i * 10));
    return palette;
}

void PutLe16(char*& p, uint16_t v)
{
    *p++ = char(v & 0xff);
    *p++ = char(v >> 8);
}

void PutLe32(char*& p, uint32_t v)
{
    // Lowest byte first whatever the machine's own order: 1078 (0x436) becomes 36 04 00 00.
    for (int i = 0; i < 4; ++i)
        *p++ = char((v >> (8 * i)) & 0xff);
}

// 14 bytes of file header, 40 of info header and 4 for each colour, 1078 in all. It is also the
// offset at which the pixels start.
constexpr int kBmpHeaderSize = 14 + 40 + 4 * kPaletteSize;

// File header, info header and colour table of an 8-bit bottom-up BMP.
QByteArray BmpHeader(int width, int height, const QList<QRgb>& palette)
{
    const uint64_t imageSize = uint64_t(BmpRowSize(width)) * uint64_t(height);
    QByteArray header(kBmpHeaderSize, '\0');
    char* p = header.data();
    *p++ = 'B';
    *p++ = 'M';
    // SaveBmpFile refuses a size that does not fit here, so the limit matters only to ToBmp, which
    // makes no such check.
    PutLe32(p, uint32_t(std::min<uint64_t>(kBmpHeaderSize + imageSize, UINT32_MAX)));
    PutLe32(p, 0);
    PutLe32(p, kBmpHeaderSize);
    PutLe32(p, 40);
    PutLe32(p, uint32_t(width));
    // A positive height tells readers that the bottom row comes first.
    PutLe32(p, uint32_t(height));
    PutLe16(p, 1); // planes
    PutLe16(p, 8); // bits per pixel
    PutLe32(p, 0); // no compression
    PutLe32(p, uint32_t(std::min<uint64_t>(imageSize, UINT32_MAX)));
    PutLe32(p, 3780); // 96 pixels per inch
    PutLe32(p, 3780);
    PutLe32(p, kPaletteSize);
    PutLe32(p, 0);
    for (int i = 0; i < kPaletteSize; ++i) {
        // A list with fewer than 256 colours is filled up with black. The file stores blue, green,
        // red and a zero byte.
        const QRgb c = palette.value(i, qRgb(0, 0, 0));
        *p++ = char(qBlue(c));
        *p++ = char(qGreen(c));
        *p++ = char(qRed(c));
        *p++ = 0;
    }
    return header;
}

} // namespace

// Adding 3 and clearing the low two bits rounds up: 5 gives 8, and 8 stays 8.
uint64_t BmpRowSize(int width) { return (uint64_t(std::max(width, 0)) + 3) & ~uint64_t(3); }

namespace {

// The bytes of an 8-bit bottom-up BMP, handed to write in blocks of at most blockBytes, the
// header riding in the first so that a small picture is one block.
void ProduceBmp(int width, int height, const QList<QRgb>& palette, const TBmpRows& rows, size_t blockBytes,
    const std::function<void(const char* bytes, qint64 count)>& write)
{
    const uint64_t rowSize = BmpRowSize(width);
    const uint64_t fileSize = kBmpHeaderSize + rowSize * uint64_t(height);
    // At least the header's size, since the header is copied in whole, and no more than the file
    // needs.
    const size_t capacity = size_t(std::min<uint64_t>(fileSize, std::max<size_t>(blockBytes, kBmpHeaderSize)));
    // Left uninitialised, so the row function has to set every byte it is asked for, the padding
    // included.
    const std::unique_ptr<uint8_t[]> block(new uint8_t[capacity]);
    const QByteArray header = BmpHeader(width, height, palette);
    std::memcpy(block.get(), header.constData(), size_t(header.size()));
    size_t filled = size_t(header.size());

    // As many whole rows as the block has room for in one call, so that a narrow picture does
    // not pay a call a row; a row longer than the room left goes in pieces.
    uint64_t from = 0;
    // y is the row being written and from the bytes of it already written. A picture of width 0
    // must not enter the loop, as the row size is a divisor below.
    for (int y = height - 1; y >= 0 && rowSize > 0;) {
        // A full block goes out only when more bytes are to follow, so the write after the loop
        // always has something left.
        if (filled == capacity) {
            write(reinterpret_cast<const char*>(block.get()), qint64(filled));
            filled = 0;
        }
        const uint64_t room = capacity - filled;
        if (from == 0 && rowSize <= room) {
            // y + 1 rows are left, row 0 included. With rows of 8 bytes and room for 20, two rows
            // go in here and the next pass puts 4 bytes of the third into the rest.
            const int count = int(std::min<uint64_t>(room / rowSize, uint64_t(y) + 1));
            rows(y, count, 0, rowSize, block.get() + filled);
            filled += size_t(rowSize * uint64_t(count));
            y -= count;
        } else {
            const uint64_t to = std::min(rowSize, from + room);
            rows(y, 1, from, to, block.get() + filled);
            filled += size_t(to - from);
            from = to == rowSize ? 0 : to;
            // The next row comes only once this one is complete; until then from marks where the
            // next block goes on.
            y -= to == rowSize;
        }
    }
    write(reinterpret_cast<const char*>(block.get()), qint64(filled));
}

} // namespace

void SaveBmpFile(
    const QString& fileName, int width, int height, const QList<QRgb>& palette, const TBmpRows& rows, size_t blockBytes)
{
    // Before the size is worked out, where a negative height would turn into a huge unsigned
    // number.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const uint64_t fileSize = kBmpHeaderSize + BmpRowSize(width) * uint64_t(height);
    if (fileSize > UINT32_MAX)
        throw EPlatformError(QCoreApplication::translate("Bitmap",
            "画像（%1 x %2 ピクセル）が BMP ファイルに書ける大きさ（4 GiB）を超えるため、ファイル %3 を作成できません")
                                 .arg(width)
                                 .arg(height)
                                 .arg(fileName));
    TFileWriter file(fileName, qint64(fileSize), TFileWriter::TFlush::LeftToTheSystem);
    qint64 written = 0;
    // An exception from a write or a row function leaves here before Commit is reached.
    ProduceBmp(width, height, palette, rows, blockBytes, [&](const char* bytes, qint64 count) {
        file.Write(bytes, count);
        written += count;
        ReportProgress(written, qint64(fileSize));
    });
    ReportProgress(qint64(fileSize), qint64(fileSize));
    file.Commit();
}

const QList<QRgb>& TBitmap::DefaultPalette()
{
    // Built at the first call; later pictures share its data until one changes its own.
    static const QList<QRgb> palette = MakeDefaultPalette();
    return palette;
}

uint64_t TContentVersion::Get() const
{
    // One counter for all pictures. A number is drawn only when asked for, so many changes between
    // two queries use up one. Since changed_ starts out true, 0 is never returned.
    static std::atomic<uint64_t> last{0};
    if (changed_) {
        value_ = ++last;
        changed_ = false;
    }
    return value_;
}

TBitmap::TBitmap() : palette_(DefaultPalette()) { }

TBitmap::TBitmap(int width, int height) : palette_(DefaultPalette()) { SetSize(width, height); }

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    version_.Touch();
    // A new buffer, because another width moves the start of each row. If this throws, pixels and
    // size are still the old ones and only the version counts as changed.
    std::vector<uint8_t> resized(size_t(width) * size_t(height), 0);
    const int keepW = std::min(width, width_);
    // No rows to keep when either width is 0 (memcpy must not see the empty picture's null rows).
    const int keepH = keepW > 0 ? std::min(height, height_) : 0;
    for (int r = 0; r < keepH; ++r)
        std::memcpy(resized.data() + size_t(r) * size_t(width), ScanLine(r), size_t(keepW));
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
}

void TBitmap::AssignPaletteFilled(const TBitmap& other, int width, int height, uint8_t index)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    version_.Touch();
    // The size members follow the allocation, so that a throw here leaves them as they were.
    pixels_.assign(size_t(width) * size_t(height), index);
    width_ = width;
    height_ = height;
    palette_ = other.palette_;
}

void TBitmap::AssignPaletteSized(const TBitmap& other, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    version_.Touch();
    // With another size the old bytes stay in the buffer but no longer form the picture, hence the
    // caller's duty to set every pixel.
    pixels_.resize(size_t(width) * size_t(height));
    width_ = width;
    height_ = height;
    palette_ = other.palette_;
}

void TBitmap::Fill(uint8_t index)
{
    version_.Touch();
    std::fill(pixels_.begin(), pixels_.end(), index);
}

void TBitmap::SetPalette(QList<QRgb> palette)
{
    // A longer list is cut to 256 as well. The version is not touched, since it stands for size
    // and pixels, not colours.
    palette.resize(kPaletteSize, qRgb(0, 0, 0));
    palette_ = std::move(palette);
}

uint8_t TBitmap::NearestIndex(QRgb colour) const
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < palette_.size(); ++i) {
        const int dr = qRed(palette_[i]) - qRed(colour);
        const int dg = qGreen(palette_[i]) - qGreen(colour);
        const int db = qBlue(palette_[i]) - qBlue(colour);
        // Alpha plays no part. The largest sum, 3 x 255 x 255 = 195075, fits an int easily.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    // A missing file or a folder is reported as failing to open, not as a bad picture.
    if (!QFileInfo(fileName).isFile())
        throw FileOpenError(fileName);
    QImageReader reader(fileName);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull())
        throw EPlatformError(QCoreApplication::translate("Bitmap", "ファイル %1 は画像として読み込めません（%2）")
                                 .arg(fileName, reader.errorString()));
    LoadFromImage(image, fileName);
}

void TBitmap::LoadFromImage(const QImage& image, const QString& fileName)
{
    QImage indexed;
    switch (image.format()) {
    case QImage::Format_Indexed8: indexed = image; break;
    case QImage::Format_Mono:
    // These pack eight pixels into a byte; the conversion gives each its own byte.
    case QImage::Format_MonoLSB: indexed = image.convertToFormat(QImage::Format_Indexed8); break;
    default:
        throw EPlatformError(
            QCoreApplication::translate("Bitmap", "ファイル %1 はパレット付きの画像（8ビット以下）ではありません")
                .arg(fileName));
    }
    // The format was accepted above, so a null image here means that the conversion got no memory.
    if (indexed.isNull())
        throw std::bad_alloc();
    // Filled apart from this picture, which therefore stays unchanged if anything below throws.
    TBitmap loaded(indexed.width(), indexed.height());
    // Row by row, because QImage pads its rows to a multiple of 4 bytes and this class does not.
    for (int r = 0; r < loaded.height_; ++r)
        std::memcpy(loaded.ScanLine(r), indexed.constScanLine(r), size_t(loaded.width_));
    // Colours only: a PNG may mark entries transparent, which a palette of ours never is, so the
    // picture is the same as that picture saved as BMP.
    QList<QRgb> palette = indexed.colorTable();
    for (QRgb& colour : palette)
        colour |= 0xff000000;
    loaded.SetPalette(std::move(palette));
    *this = std::move(loaded);
}

TBmpRows TBitmap::BmpRows() const
{
    // Holds a pointer to this picture, which must outlive the function and keep its size while it
    // is in use.
    return [this](int y, int count, uint64_t from, uint64_t to, uint8_t* out) {
        // Where the pixels end within the piece asked for. With width 5, from 4 and to 8, one
        // pixel is copied and three zeros follow; a piece that starts at 6 is zeros only.
        const uint64_t pixels = std::min<uint64_t>(to, uint64_t(width_));
        for (int i = 0; i < count; ++i, out += to - from) {
            if (from < pixels)
                std::memcpy(out, ScanLine(y - i) + from, size_t(pixels - from));
            if (to > pixels)
                std::memset(out + (std::max(from, pixels) - from), 0, size_t(to - std::max(from, pixels)));
        }
    };
}

QByteArray TBitmap::ToBmp() const
{
    QByteArray file;
    // The final size at once, so that appending the blocks does not move the bytes already there.
    file.reserve(qsizetype(kBmpHeaderSize + BmpRowSize(width_) * uint64_t(height_)));
    ProduceBmp(width_, height_, palette_, BmpRows(), BmpBlockBytes,
        [&file](const char* bytes, qint64 count) { file.append(bytes, qsizetype(count)); });
    return file;
}

void TBitmap::SaveToFile(const QString& fileName) const { SaveBmpFile(fileName, width_, height_, palette_, BmpRows()); }

QImage TBitmap::ToImage() const
{
    // Straight into screen colours: every redraw of the view shows one of these, so there is no
    // indexed copy to convert afterwards.
    if (Empty())
        return QImage();
    QImage image(width_, height_, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, which the caller gets just as for an
    // empty picture.
    if (image.isNull())
        return QImage();
    for (int r = 0; r < height_; ++r) {
        const uint8_t* from = ScanLine(r);
        const QRgb* colours = palette_.constData(); // 256 entries: every index has one
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < width_; ++c)
            to[c] = colours[from[c]] | 0xff000000; // opaque, as this format requires
    }
    return image;
}
