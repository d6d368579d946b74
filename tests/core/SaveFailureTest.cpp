// Saves that fail part way must leave the file that was there exactly as it was, and no stray
// temporary file beside it: a folder that cannot be written, a name that is a folder, a disk that
// fills up, a file size limit and no file descriptors left.
#include "Fixtures.h"
#include "files/LayoutPicture.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct TWriter {
    const char* what;
    std::function<void(const QString&)> save;
};

// The writers of the editor, the data file's buffer, a picture and the layout picture drawn into
// the file block by block (blocks of 4 KiB, so that a failure can come after blocks were written),
// each writing a file of about the given size.
std::vector<TWriter> Writers(int bytes)
{
    return {
        {"data file",
            [bytes](const QString& path) {
                TMemoryStream stream;
                stream.SetBytes(QByteArray(bytes, '\x5a'));
                stream.SaveToFile(path);
            }},
        {"layout picture",
            [bytes](const QString& path) {
                TBitmap picture(256, bytes / 256);
                picture.Fill(7);
                picture.SaveToFile(path);
            }},
        {"layout picture block by block",
            [bytes](const QString& path) {
                FreshStage();
                MapChipBmp = MakeTestSheet(64);
                ResizeStage(256, bytes / 256);
                ExportLayoutPicture(path, 4096);
            }},
    };
}

// The save throws EPlatformError naming the file, the old file keeps every byte, and the
// folder holds nothing else.
void ExpectFailedSaveKeepsTheOldFile(const TWriter& writer, const QString& path, const QByteArray& old)
{
    SCOPED_TRACE(writer.what);
    try {
        writer.save(path);
        ADD_FAILURE() << "the save did not fail";
    } catch (const EPlatformError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(FolderEntries(QFileInfo(path).path()), QStringList{QFileInfo(path).fileName()});
}

// The child's part of a save under a resource limit. The child checks the old file itself (a
// death test may run in a fresh copy of the test with a folder of its own) and exits 0 when the
// save failed with EPlatformError and left the folder as it was.
[[noreturn]] void SaveUnderLimitAndExit(
    int resource, rlim_t limit, const TWriter& writer, const QString& path, const QByteArray& old)
{
    std::signal(SIGXFSZ, SIG_IGN); // a write past the size limit fails instead of killing
    {
        // Without the limit the same save succeeds, and fails on a folder's name. Both also let the
        // sanitizer build learn the types involved while it can still open the pipe that checking
        // an unknown type needs.
        QTemporaryDir control;
        writer.save(control.filePath(QStringLiteral("control")));
        try {
            writer.save(control.path());
            _exit(5);
        } catch (const EPlatformError&) {
        }
    }
    rlimit before{};
    getrlimit(resource, &before);
    rlimit lowered = before;
    lowered.rlim_cur = limit;
    if (setrlimit(resource, &lowered) != 0)
        _exit(2);
    try {
        writer.save(path);
        std::fputs("the save did not fail\n", stderr);
        _exit(1);
    } catch (const EPlatformError&) {
    }
    setrlimit(resource, &before); // to read the file back
    if (ReadWholeFile(path) != old) {
        std::fputs("the old file was damaged\n", stderr);
        _exit(3);
    }
    if (FolderEntries(QFileInfo(path).path()) != QStringList{QFileInfo(path).fileName()}) {
        std::fputs("a stray file was left beside it\n", stderr);
        _exit(4);
    }
    _exit(0);
}

class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    QString Path() const { return dir.filePath(QStringLiteral("stage.dat")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SaveFailure, NameOfAFolderKeepsTheFolder)
{
    const QString folder = dir.filePath(QStringLiteral("stage.dat"));
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteWholeFile(folder + QStringLiteral("/inside"), "kept");
    for (const TWriter& writer : Writers(4096)) {
        SCOPED_TRACE(writer.what);
        EXPECT_THROW(writer.save(folder), EPlatformError);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(ReadWholeFile(folder + QStringLiteral("/inside")), "kept");
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("stage.dat")});
    }
}

// A file the user may not change is neither replaced, even where the folder takes new files, nor
// written into. Run as the user nobody when the test runs as the superuser, who may change every
// file.
TEST_F(SaveFailure, ReadOnlyFileInAWritableOrAReadOnlyFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // a plain fork: the child saves over this test's files
    const QByteArray old = OldBytes(4492);
    const QString writable = dir.filePath(QStringLiteral("writable")),
                  readOnly = dir.filePath(QStringLiteral("read-only"));
    const auto everyone = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone | QFile::WriteOwner));
    for (const QString& folder : {writable, readOnly}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        WriteWholeFile(folder + QStringLiteral("/stage.dat"), old);
        ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/stage.dat"), QFile::ReadOwner | QFile::ReadOther));
    }
    ASSERT_TRUE(GiveToOrdinaryUser(writable));
    ASSERT_TRUE(QFile::setPermissions(writable, everyone | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(readOnly, everyone));
    const auto saveAsAnotherUserAndExit = [&] {
        if (!BecomeOrdinaryUser())
            _exit(2);
        if (::access(QFile::encodeName(writable).constData(), W_OK) != 0 ||
            ::access(QFile::encodeName(readOnly).constData(), W_OK) == 0)
            _exit(3); // not the folders this test is about
        for (const QString& folder : {writable, readOnly})
            for (const TWriter& writer : Writers(4096)) {
                try {
                    writer.save(folder + QStringLiteral("/stage.dat"));
                    _exit(1);
                } catch (const EPlatformError&) {
                }
            }
        _exit(0);
    };
    EXPECT_EXIT(saveAsAnotherUserAndExit(), testing::ExitedWithCode(0), "");
    for (const QString& folder : {writable, readOnly}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(ReadWholeFile(folder + QStringLiteral("/stage.dat")), old);
        EXPECT_EQ(FolderEntries(folder), QStringList{QStringLiteral("stage.dat")});
        QFile::setPermissions(folder, everyone | QFile::WriteOwner); // for the clean-up
    }
}

// A disk with room for the new file or for the old one, not for both: the old file must not be
// given up before the new one is whole.
TEST_F(SaveFailure, FullDisk)
{
    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    const TSmallDisk disk(mountPoint, QStringLiteral("64k"));
    if (!disk.Mounted())
        GTEST_SKIP() << TSmallDisk::Unavailable;
    const QString path = mountPoint + QStringLiteral("/stage.dat");
    const QByteArray old = OldBytes(40 * 1024);
    WriteWholeFile(path, old);
    for (const TWriter& writer : Writers(36 * 1024))
        ExpectFailedSaveKeepsTheOldFile(writer, path, old);
}

TEST_F(SaveFailure, FileSizeLimit)
{
    const QByteArray old = OldBytes(4492);
    WriteWholeFile(Path(), old);
    for (const TWriter& writer : Writers(64 * 1024)) {
        SCOPED_TRACE(writer.what);
        EXPECT_EXIT(SaveUnderLimitAndExit(RLIMIT_FSIZE, 8192, writer, Path(), old), testing::ExitedWithCode(0), "");
    }
}

TEST_F(SaveFailure, NoFileDescriptorLeft)
{
    const QByteArray old = OldBytes(4492);
    WriteWholeFile(Path(), old);
    for (const TWriter& writer : Writers(4096)) {
        SCOPED_TRACE(writer.what);
        // A limit at the lowest free descriptor: every one below it is taken, so none is left.
        EXPECT_EXIT(
            SaveUnderLimitAndExit(RLIMIT_NOFILE, rlim_t(dup(0)), writer, Path(), old), testing::ExitedWithCode(0), "");
    }
}
