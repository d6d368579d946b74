// Where whole files go: a device or a pipe is written straight into and stays what it was; a folder
// that refuses temporary files gets the bytes written into the file itself when that file may be
// written; everywhere else the new file replaces the old one only once it is whole.
#include "Fixtures.h"
#include "files/LayoutPicture.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/FileWriter.h"
#include "platform/MemoryStream.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct TSave {
    const char* what;
    std::function<QByteArray()> expected; // the bytes a save writes
    std::function<void(const QString&)> save;
};

// The three whole-file saves, each writing some 40 KiB.
std::vector<TSave> Saves()
{
    return {
        {"data file", [] { return QByteArray(40000, '\x5a'); },
            [](const QString& path) {
                TMemoryStream stream;
                stream.SetBytes(QByteArray(40000, '\x5a'));
                stream.SaveToFile(path);
            }},
        {"picture",
            [] {
                TBitmap picture(250, 160);
                picture.Fill(9);
                return picture.ToBmp();
            },
            [](const QString& path) {
                TBitmap picture(250, 160);
                picture.Fill(9);
                picture.SaveToFile(path);
            }},
        {"layout picture",
            [] {
                FreshStage();
                MapChipBmp = MakeTestSheet(64);
                MapBack.Fill(5);
                TBitmap picture;
                RenderLayoutPicture(picture);
                return picture.ToBmp();
            },
            [](const QString& path) {
                FreshStage();
                MapChipBmp = MakeTestSheet(64);
                MapBack.Fill(5);
                ExportLayoutPicture(path, 4096);
            }},
    };
}

struct stat StatOf(const QString& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

} // namespace

TEST(FileWriter, APipeIsWrittenIntoAndStaysAPipe)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        const QByteArray expected = save.expected();
        // The reader is there first (a pipe nobody reads is refused). It takes everything until
        // the writer closes: the end of the pipe counts only once the writer has come, since a
        // pipe that never had a writer reads as ended too.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        auto read = std::async(std::launch::async, [reader] {
            QByteArray got;
            char buffer[65536];
            pollfd ready{reader, POLLIN, 0};
            for (bool more = true; more && ::poll(&ready, 1, 20000) == 1;) {
                const ssize_t size = ::read(reader, buffer, sizeof buffer);
                if (size > 0)
                    got.append(buffer, size);
                more = size > 0 || (size < 0 && errno == EAGAIN) || (size == 0 && got.isEmpty());
                if (size == 0 && got.isEmpty())
                    ::usleep(1000); // no writer yet
            }
            ::close(reader);
            return got;
        });
        save.save(fifo);
        EXPECT_EQ(read.get(), expected);
        EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{"pipe"});
    }
}

TEST(FileWriter, ADeviceIsWrittenIntoNotReplaced)
{
    const struct stat before = StatOf("/dev/null");
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        save.save(QStringLiteral("/dev/null"));
        const struct stat after = StatOf("/dev/null");
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
}

// A regular file is replaced by a whole new one (a new inode), not written over in place.
TEST(FileWriter, ARegularFileIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file");
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        WriteWholeFile(path, "old");
        const ino_t before = StatOf(path).st_ino;
        QFile keepOldInodeAlive(path); // an open old file keeps its inode number from being reused
        ASSERT_TRUE(keepOldInodeAlive.open(QIODevice::ReadOnly));
        save.save(path);
        EXPECT_NE(StatOf(path).st_ino, before);
        EXPECT_EQ(ReadWholeFile(path), save.expected());
    }
}

// A user who may write the file but not the folder: no temporary file can be made beside it, so the
// bytes go into the file itself. Run as the user nobody when the test runs as the superuser, who
// may write into every folder.
TEST(FileWriter, AFolderWithoutRightsGetsTheFileWrittenDirectly)
{
    // A plain fork: the child writes the file of this very test.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString path = dir.filePath("file");
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        const QByteArray expected = save.expected();
        WriteWholeFile(path, "old");
        ASSERT_TRUE(GiveToOrdinaryUser(path));
        if (geteuid() == 0) {
            ASSERT_TRUE(QFile::setPermissions(dir.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        } else {
            ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const ino_t before = StatOf(path).st_ino;
        EXPECT_EXIT(
            {
                if (!BecomeOrdinaryUser())
                    _exit(2);
                if (::access(QFile::encodeName(dir.path()).constData(), W_OK) == 0)
                    _exit(3); // the folder would take a temporary file: nothing to show
                try {
                    save.save(path);
                } catch (...) {
                    _exit(1);
                }
                _exit(0);
            },
            testing::ExitedWithCode(0), "");
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        EXPECT_EQ(ReadWholeFile(path), expected);
        EXPECT_EQ(StatOf(path).st_ino, before); // written in place
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{"file"});
    }
}

// The new file takes the old one's permissions; a name not there yet gets what the umask leaves.
TEST(FileWriter, PermissionsAreTheOldFilesOrTheUmasks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file"), fresh = dir.filePath("fresh");
    const mode_t umaskBefore = ::umask(027);
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        WriteWholeFile(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        save.save(path);
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
        QFile::remove(fresh);
        save.save(fresh);
        EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0640u);
    }
    ::umask(umaskBefore);
}

// Saving through a symbolic link replaces the file it leads to and keeps the link, also when that
// file is not there yet.
TEST(FileWriter, ASymbolicLinkStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString link = dir.filePath("link"), target = dir.filePath("real/file");
    ASSERT_TRUE(QFile::link(QStringLiteral("real/file"), link));
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.what);
        for (const bool targetThere : {false, true}) {
            QFile::remove(target);
            if (targetThere)
                WriteWholeFile(target, "old");
            save.save(link);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(ReadWholeFile(target), save.expected());
            EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{"file"});
        }
    }
}

// A save killed at any point (the process ended by SIGKILL, as by the out-of-memory killer or a
// session logging out) leaves the old file or the new one, whole, and at most one temporary file
// of ours, which the next save removes.
TEST(FileWriter, ASaveKilledAnywhereLeavesTheOldOrTheNewFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stage.dat");
    QByteArray old(8 << 20, '\0'), fresh(6 << 20, '\0');
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char(i * 7 + i / 4096);
    for (qsizetype i = 0; i < fresh.size(); ++i)
        fresh[i] = char(i * 13 + 1);
    const auto save = [&path, &fresh] {
        TMemoryStream stream;
        stream.SetBytes(fresh);
        stream.SaveToFile(path);
    };
    const auto leftovers = [&dir] {
        return QDir(dir.path()).entryList({".ruzev4-save-*"}, QDir::Files | QDir::Hidden | QDir::System).size();
    };
    // A child that saves, from its fork to its end; the kills are spread over a little more than
    // what one such child takes.
    const auto startSaving = [&save] {
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                save();
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        return child;
    };
    QElapsedTimer clock;
    clock.start();
    const pid_t timed = startSaving();
    ASSERT_GT(timed, 0);
    ::waitpid(timed, nullptr, 0);
    const qint64 saveMicroseconds = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<qint64> delay(0, saveMicroseconds * 3 / 2);
    int old_ = 0, new_ = 0;
    for (int run = 0; run < 50; ++run) {
        WriteWholeFile(path, old);
        const pid_t child = startSaving();
        ASSERT_GT(child, 0);
        ::usleep(useconds_t(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QByteArray now = ReadWholeFile(path);
        EXPECT_TRUE(now == old || now == fresh) << "run " << run << ": " << now.size() << " bytes of neither";
        (now == old ? old_ : new_) += 1;
        EXPECT_LE(leftovers(), 1) << "run " << run;
    }
    std::cout << "[          ] of 50 killed saves " << old_ << " left the old file, " << new_ << " the new one\n";
    save();
    EXPECT_EQ(leftovers(), 0);
    EXPECT_EQ(ReadWholeFile(path), fresh);
}

// The temporary file of a save whose process is gone is removed by the next save into its folder;
// that of a save still running (it holds the file's lock) is not.
TEST(FileWriter, LeftoversOfDeadSavesGoAtTheNextSave)
{
    QTemporaryDir dir;
    const QString dead = dir.filePath(".ruzev4-save-Dead00"), alive = dir.filePath(".ruzev4-save-Alive0");
    WriteWholeFile(dead, "left by a killed save");
    WriteWholeFile(alive, "being written");
    QFile running(alive);
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(running.handle(), LOCK_EX), 0);
    SaveWholeFile(dir.filePath("stage.dat"), "new", 3);
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(alive));
    EXPECT_EQ(ReadWholeFile(dir.filePath("stage.dat")), "new");
}

// The identity a save gives is the one of the file it wrote: the new one, not the one it replaced.
TEST(FileWriter, ASaveGivesTheIdentityOfTheFileItWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stage.dat");
    WriteWholeFile(path, "old");
    const TFileIdentity old = TFileIdentity::OfName(path);
    QFile keepOldInodeAlive(path);
    ASSERT_TRUE(keepOldInodeAlive.open(QIODevice::ReadOnly));
    const TFileIdentity saved = SaveWholeFile(path, "newer", 5);
    EXPECT_TRUE(saved.exists);
    EXPECT_EQ(saved.size, 5);
    EXPECT_NE(saved, old);
    EXPECT_EQ(saved, TFileIdentity::OfName(path));
}

// A reader that goes away while the save still writes into its pipe fails the save with the
// reason; the program goes on (the signal such a write raises would end it, with the user's work).
TEST(FileWriter, APipeWhoseReaderGoesAwayFailsTheSaveNotTheProgram)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The reader leaves once the first bytes are there, with far more than a pipe holds to come.
    auto leave = std::async(std::launch::async, [reader] {
        pollfd ready{reader, POLLIN, 0};
        const bool arrived = ::poll(&ready, 1, 20000) == 1;
        ::close(reader);
        return arrived;
    });
    const QByteArray bytes(8 << 20, 'p');
    try {
        SaveWholeFile(fifo, bytes.constData(), bytes.size());
        ADD_FAILURE() << "the save did not fail";
    } catch (const EPlatformError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("に書き込めません（Broken pipe）")))
            << error.Message().toStdString();
    }
    EXPECT_TRUE(leave.get());
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)); // nothing left to end the program later
}
