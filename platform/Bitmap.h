#pragma once
// The indexed picture: one byte per pixel, each a palette index, rows stored top to bottom
// without padding, and a colour table of 256 entries. Every picture of the editor (chip sheets,
// hit chips, working pictures, the layout picture) is one of these.
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Writes bytes from .. to - 1 of the BMP rows of picture rows y, y - 1, .., y - count + 1 (the
// order the file stores them) into out, one after the other: each the pixels' indices, then zeros
// up to the row's size. The rows are whole (from 0, to the row's size) unless one row does not
// fit what is left of a block; then count is 1.
using TBmpRows = std::function<void(int y, int count, uint64_t from, uint64_t to, uint8_t* out)>;

// A number for a picture's content that no other content has had in this process: pictures copied
// from one another share it, and any access that may change pixels or size gives the next query a
// new one. What is worked out from a picture (the view's reduced chips) is kept with it.
class TContentVersion {
public:
    TContentVersion() = default;
    TContentVersion(const TContentVersion&) = default;
    TContentVersion& operator=(const TContentVersion&) = default;
    // A picture moved from has lost its content.
    TContentVersion(TContentVersion&& other) noexcept : value_(other.value_), changed_(other.changed_)
    {
        other.Touch();
    }
    TContentVersion& operator=(TContentVersion&& other) noexcept
    {
        value_ = other.value_;
        changed_ = other.changed_;
        other.Touch();
        return *this;
    }

    void Touch() { changed_ = true; }
    uint64_t Get() const; // for one thread at a time

private:
    mutable uint64_t value_ = 0;
    mutable bool changed_ = true;
};

class TBitmap {
public:
    TBitmap(); // 0 x 0, default palette
    TBitmap(int width, int height); // every pixel index 0, default palette

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // A size change keeps the content at the top left; new pixels are index 0.
    // Negative sizes count as 0. Throws std::bad_alloc when memory runs out, leaving the
    // picture as it was.
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    void SetSize(int width, int height);

    // Copy of another picture: size, pixels and palette.
    void Assign(const TBitmap& other) { *this = other; }
    // The palette of another picture at a new size, every pixel set to one index. This is what
    // copying a picture and then resizing and filling it comes to, without copying pixels
    // that are overwritten at once.
    void AssignPaletteFilled(const TBitmap& other, int width, int height, uint8_t index);
    // The palette of another picture at a new size, for a caller that sets every pixel itself:
    // a picture that already has the size keeps its pixels instead of being filled first.
    void AssignPaletteSized(const TBitmap& other, int width, int height);

    // Row access; row must lie in 0 .. Height() - 1.
    uint8_t* ScanLine(int row)
    {
        version_.Touch();
        return pixels_.data() + size_t(row) * size_t(width_);
    }
    const uint8_t* ScanLine(int row) const { return pixels_.data() + size_t(row) * size_t(width_); }

    void Fill(uint8_t index);
    const QList<QRgb>& Palette() const { return palette_; }
    void SetPalette(QList<QRgb> palette); // padded with black to 256 entries
    // The entry nearest to an RGB colour, which a colour drawn on an indexed picture becomes:
    // smallest squared distance, lowest index on a tie.
    uint8_t NearestIndex(QRgb colour) const;
    // The content's version: equal versions, equal size and pixels.
    uint64_t Version() const { return version_.Get(); }

    // Reads a picture file. Palettised pictures (1, 4 or 8 bits per pixel) become 8 bits per
    // pixel with their indices kept; pictures with more colours than a palette holds are refused,
    // since their pixels carry no palette index. Throws EPlatformError naming the file; the
    // picture is unchanged then.
    void LoadFromFile(const QString& fileName);
    // The picture from a decoded image, under the same rules (fileName only names it in errors).
    void LoadFromImage(const QImage& image, const QString& fileName);
    // Writes an 8-bit BMP with the colour table (SaveBmpFile below). Throws EPlatformError.
    void SaveToFile(const QString& fileName) const;
    // The BMP file that SaveToFile writes.
    QByteArray ToBmp() const;

    // The picture in screen colours (32 bits per pixel), for showing it.
    QImage ToImage() const;
    static const QList<QRgb>& DefaultPalette();

private:
    // The picture's rows as the BMP writer asks for them.
    TBmpRows BmpRows() const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    QList<QRgb> palette_;
    TContentVersion version_;
};

// Bytes of one row of an 8-bit BMP: the width rounded up to a multiple of 4.
uint64_t BmpRowSize(int width);

constexpr size_t BmpBlockBytes = size_t(4) << 20;

// Writes an 8-bit bottom-up BMP of width x height pixels with the palette, its rows asked of rows
// from the bottom row up, in the order the file stores them. The file goes out in blocks of
// blockBytes (the last one shorter), so memory stays the same whatever the picture's size. A
// picture whose file would be larger than a BMP header can state (4 GiB - 1 bytes) is refused
// before anything is written. All or nothing as TFileWriter writes, not flushed to the disk (a
// picture can be made again). Throws EPlatformError.
void SaveBmpFile(const QString& fileName, int width, int height, const QList<QRgb>& palette, const TBmpRows& rows,
    size_t blockBytes = BmpBlockBytes);
