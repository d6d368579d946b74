/*
 * Exercises the 8-bit picture and the byte stream, mostly through real files in a temporary
 * folder. A picture is filled through its scan lines, changed, saved or loaded, and then read back
 * by index, so that a shifted row or a lost palette entry shows. Failures are expected as
 * EPlatformError, and a picture that refused a file must still hold what it held before.
 */
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Bitmap, SizeChangesKeepTheTopLeft)
{
    TBitmap b(4, 3);
    b.ScanLine(0)[0] = 1;
    b.ScanLine(2)[3] = 2;
    b.SetWidth(6);
    b.SetHeight(2);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.ScanLine(0)[0], 1);
    EXPECT_EQ(b.ScanLine(0)[5], 0);
    b.SetHeight(3);
    EXPECT_EQ(b.ScanLine(2)[3], 0); // dropped by the shrink
    // A negative width is taken as no picture at all, even with a positive height.
    b.SetSize(-4, 10);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, NearestPaletteEntryPicksLowestOnTie)
{
    TBitmap b(1, 1);
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    palette[3] = qRgb(130, 128, 128);
    palette[7] = qRgb(126, 128, 128);
    palette[9] = qRgb(255, 255, 250);
    b.SetPalette(palette);
    // Entries 3 and 7 both miss the red value by 2, one above and one below, so the lower index
    // decides.
    EXPECT_EQ(b.NearestIndex(qRgb(128, 128, 128)), 3);
    EXPECT_EQ(b.NearestIndex(qRgb(255, 255, 255)), 9);
}

TEST(Bitmap, BmpRoundTripKeepsIndicesAndPalette)
{
    QTemporaryDir dir;
    TBitmap b(5, 3); // odd width: rows are padded in the file
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, i / 2));
    b.SetPalette(palette);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.ScanLine(y)[x] = uint8_t(y * 50 + x);
    const QString path = dir.filePath("pic.bmp");
    b.SaveToFile(path);

    QImage read(path); // Qt's own reader as an independent check
    ASSERT_EQ(read.format(), QImage::Format_Indexed8);
    // The pixel at x = 4, y = 2 was written as 2 * 50 + 4 = 104.
    EXPECT_EQ(read.pixelIndex(4, 2), 104);
    EXPECT_EQ(read.color(200), palette[200]);

    TBitmap loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.ToBmp(), b.ToBmp());
}

TEST(Bitmap, LoadRefusesMissingUnreadableAndTrueColourFilesAndKeepsThePicture)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins with a BMP's two signature letters, so the refusal has to come from what follows
    // them.
    junk.write("BM not really");
    junk.close();
    QImage rgb(8, 8, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    ASSERT_TRUE(rgb.save(dir.filePath("rgb.bmp")));

    TBitmap b(2, 2);
    b.ScanLine(1)[1] = 77;
    for (const QString name : {"missing.bmp", "junk.bmp", "rgb.bmp"}) {
        try {
            b.LoadFromFile(dir.filePath(name));
            ADD_FAILURE() << "loaded " << name.toStdString();
        } catch (const EPlatformError& e) {
            EXPECT_TRUE(e.Message().contains(dir.filePath(name))) << e.Message().toStdString();
        }
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(b.ScanLine(1)[1], 77);
    }
}

TEST(Bitmap, MonochromePicturesKeepTheirIndices)
{
    QImage mono(10, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    mono.fill(0);
    mono.setPixel(3, 1, 1);
    TBitmap b;
    b.LoadFromImage(mono, "mono");
    EXPECT_EQ(b.ScanLine(1)[3], 1);
    EXPECT_EQ(b.ScanLine(0)[3], 0);
    EXPECT_EQ(b.Palette()[1], qRgb(255, 0, 0));
    // The two colours of the picture are filled up to a full table, so that every 8-bit index has
    // an entry.
    EXPECT_EQ(b.Palette().size(), 256);
}

TEST(MemoryStream, FailedSaveLeavesTheOldFileAndReadsStopAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.dat");
    TMemoryStream first;
    first.WriteInt32(1234);
    first.SaveToFile(path);

    TMemoryStream second;
    second.WriteUInt16(0xBEEF);
    EXPECT_THROW(second.SaveToFile(dir.filePath("no/such/folder.dat")), EPlatformError);
    EXPECT_THROW(second.SaveToFile(dir.path()), EPlatformError); // a folder

    TMemoryStream read;
    read.LoadFromFile(path);
    EXPECT_EQ(read.Size(), 4);
    EXPECT_EQ(read.ReadInt32(), 1234);
    EXPECT_EQ(read.ReadUInt16(), 0); // past the end: nothing read, zero
    // The 4 bytes went to ReadInt32, and a read that finds nothing left leaves the position alone.
    EXPECT_EQ(read.Position, 4);
    EXPECT_THROW(read.LoadFromFile(dir.filePath("missing.dat")), EPlatformError);
}
