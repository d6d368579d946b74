// Stage files read from disk: only regular files are read, and no more of them than a reader can
// use, so that a pipe, a device or a huge file neither blocks the program nor fills its memory.
#include "Fixtures.h"
#include "files/DataFile.h"
#include "files/ImportV3.h"
#include "platform/Errors.h"
#include "platform/FileRead.h"
#include "platform/MemoryStream.h"
#include "platform/Progress.h"
#include "support/AvailableMemoryFigure.h"
#include "support/Files.h"
#include "support/StageSnapshot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace {

// A file of that many zero bytes that takes no room on disk.
QString SparseFile(const QTemporaryDir& dir, const QString& name, qint64 length)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(length));
    return path;
}

// The stage and sheet a load must leave alone.
void MarkedStage()
{
    FreshStage();
    MapChipBmp = std::make_unique<TBitmap>(256, 448);
    MapBack[3][4] = 9;
    MapHit[0][27] = 2;
}

} // namespace

TEST(FileRead, WhatIsNoRegularFileIsRefusedUnreadWithTheOpenError)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.dat"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe nobody writes to would make a plain open wait for ever; /dev/zero never ends.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), dir.path(),
             dir.filePath(QStringLiteral("missing.dat"))}) {
        SCOPED_TRACE(path.toStdString());
        TMemoryStream stream;
        stream.SetBytes("old");
        try {
            stream.LoadFromFile(path);
            ADD_FAILURE() << "read";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ファイル %1 は開けません").arg(path));
        }
        EXPECT_EQ(stream.Bytes(), "old");
    }
}

TEST(FileRead, ReadsTheWholeFileOrOneByteMoreThanTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += char(i);
    WriteWholeFile(path, bytes);
    EXPECT_EQ(ReadRegularFile(path, 1000), bytes);
    EXPECT_EQ(ReadRegularFile(path, 100), bytes);
    EXPECT_EQ(ReadRegularFile(path, 99), bytes); // 100 bytes: longer than 99
    EXPECT_EQ(ReadRegularFile(path, 10), bytes.left(11));
    EXPECT_EQ(ReadRegularFile(path, 0), bytes.left(1));

    WriteWholeFile(path, {});
    EXPECT_EQ(ReadRegularFile(path, 10), QByteArray());
}

// Another program renames its file over the name while the bytes are read: the identity given is
// the one of the file read, so that whoever watches the name sees the other file as a change.
TEST(FileRead, TheIdentityIsOfTheFileReadWhateverTakesItsNameMeanwhile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat")), other = dir.filePath(QStringLiteral("other.dat"));
    WriteWholeFile(path, QByteArray(100, 'a'));
    WriteWholeFile(other, QByteArray(100, 'b'));
    const TFileIdentity before = TFileIdentity::OfName(path);
    struct TReplaceAtFirstReport : TProgress {
        QString from, to;
        bool done = false;
        void Reached(double) override
        {
            if (std::exchange(done, true))
                return;
            EXPECT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
        }
    } replace;
    replace.from = other;
    replace.to = path;
    TFileIdentity identity;
    QByteArray bytes;
    {
        const TProgressScope scope(replace);
        bytes = ReadRegularFile(path, 1000, &identity);
    }
    ASSERT_TRUE(replace.done);
    EXPECT_EQ(bytes, QByteArray(100, 'a'));
    EXPECT_TRUE(identity.exists);
    EXPECT_EQ(identity, before);
    EXPECT_NE(TFileIdentity::OfName(path), identity);
}

TEST(FileRead, AFileLongerThanTheMemoryLeftIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    WriteWholeFile(path, QByteArray(100, 'x'));
    TMemoryStream stream;
    stream.SetBytes("old");
    {
        const TAvailableMemoryFigure available(99);
        EXPECT_THROW(stream.LoadFromFile(path), std::bad_alloc);
        EXPECT_EQ(stream.Bytes(), "old");
    }
    const TAvailableMemoryFigure available(100);
    stream.LoadFromFile(path);
    EXPECT_EQ(stream.Bytes(), QByteArray(100, 'x'));
}

TEST(FileRead, FilesLongerThanAnyOfTheirFormatGetTheSizeMessageUnread)
{
    QTemporaryDir dir;
    struct Case {
        QString name;
        qint64 length;
    };
    const Case cases[] = {
        {QStringLiteral("3GiB.dat"), qint64(3) << 30},
        {QStringLiteral("data-max+1.dat"), StageFileMaxLength + 1},
        {QStringLiteral("v3-max+1.dat"), ImportV3MaxLength + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = SparseFile(dir, c.name, c.length);
        TMemoryStream stream;
        stream.LoadFromFile(path);
        EXPECT_LE(stream.Size(), TMemoryStream::LoadLimit + 1);
        MarkedStage();
        const TStageSnapshot before;
        // Zeros: without the length check first, the data file would get the identifier error.
        if (c.length > StageFileMaxLength) {
            EXPECT_EQ(LoadStageData(stream, CurrentSheetChips()), TLoadResult::SizeError);
        }
        EXPECT_EQ(ImportV3Data(stream), TLoadResult::SizeError);
        EXPECT_EQ(TStageSnapshot(), before);
    }
}

TEST(FileRead, TheLongestFileOfEachFormatStillLoads)
{
    // 47 x 178481 cells, 2^23 - 1 of them: 752 x 2855696 pixels, just below 2^31.
    const int32_t width = 47 * 16, height = 178481 * 16;
    const qint64 cells = qint64(47) * 178481;
    MarkedStage();
    TMemoryStream data;
    data.SetBytes(Le32(4000) + Le32(width) + Le32(height) + QByteArray(5 * cells, '\xff'));
    ASSERT_EQ(data.Size(), StageFileMaxLength);
    EXPECT_EQ(LoadStageData(data, CurrentSheetChips()), TLoadResult::Ok);
    EXPECT_EQ(StageWidth, width);
    EXPECT_EQ(StageHeight, height);

    MarkedStage();
    TMemoryStream old;
    old.SetBytes(Le32(width) + Le32(height) + QByteArray(3 * cells, '\0'));
    ASSERT_EQ(old.Size(), ImportV3MaxLength);
    EXPECT_EQ(ImportV3Data(old), TLoadResult::Ok);
    EXPECT_EQ(MapHit.Columns(), 47);
    EXPECT_EQ(MapHit.Rows(), 178481);
}
