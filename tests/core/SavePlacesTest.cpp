// Where users' saves land on real machines: full disks, read-only mounts, pipes nobody reads,
// links of every kind, long names, hard links, shared folders, files of other users, set-ID files,
// files with an ACL or attributes. Every case compares the file's bytes, type, mode, owner, ACL and
// user attribute before and after the save, and what its folder holds.
//
// A case that needs another user runs its save as the user nobody in a child; a case that needs
// a mount or another user's file skips itself, saying so, when the tests do not run as the
// superuser (CI does).
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "support/Files.h"
#include "support/OrdinaryUser.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t Nobody = NobodyId;
constexpr gid_t NoGroup = NobodyId;
const QByteArray NewBytes(36 * 1024, 'n');

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

QByteArray Attribute(const QString& path, const char* name)
{
    char value[512];
    const ssize_t size = ::getxattr(Encoded(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// An ACL granting nobody read and write beside the owner, in the kernel's form: version 2, then
// (tag, permissions, id) entries sorted by tag: the owner, nobody, the group, the mask, others.
QByteArray AclGrantingNobody()
{
    QByteArray acl;
    const auto put = [&acl](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += char((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    const struct {
        uint16_t tag, permissions;
        uint32_t id;
    } entries[] = {{0x01, 6, ~0u}, {0x02, 6, Nobody}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    for (const auto& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return acl;
}

// What a save may change or must keep of a name: the link it is, and the file it leads to.
struct TFileState {
    QByteArray link; // where the name leads when it is a symbolic link
    bool there = false; // the name leads to a file
    mode_t mode = 0; // type and permissions
    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray bytes; // of a regular file
    QByteArray acl;
    QByteArray note; // the attribute user.note
    bool operator==(const TFileState&) const = default;
};

void PrintTo(const TFileState& state, std::ostream* os)
{
    *os << "{link '" << state.link.constData() << "', " << (state.there ? "there" : "not there") << ", mode 0"
        << std::oct << state.mode << std::dec << ", owner " << state.uid << ':' << state.gid << ", "
        << state.bytes.size() << " bytes, acl " << state.acl.toHex().constData() << ", note '" << state.note.constData()
        << "'}";
}

TFileState StateOf(const QString& path)
{
    TFileState state;
    struct stat info { };
    if (::lstat(Encoded(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        state.link = QFile::encodeName(QFile::symLinkTarget(path));
    if (::stat(Encoded(path).constData(), &info) != 0)
        return state;
    state.there = true;
    state.mode = info.st_mode;
    state.uid = info.st_uid;
    state.gid = info.st_gid;
    if (S_ISREG(info.st_mode))
        state.bytes = ReadWholeFile(path);
    state.acl = Attribute(path, "system.posix_acl_access");
    state.note = Attribute(path, "user.note");
    return state;
}

struct TSaveRun {
    bool ended = false; // the child ended by itself, in time
    bool saved = false;
    QString message; // of a refused save
};

// Saves NewBytes as a data file to path in a child process, as nobody when asked. A save that
// would wait for ever cannot hold the test: the child is ended after 20 s.
TSaveRun SaveInChild(const QString& path, bool asNobody)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(20);
        if (asNobody && !BecomeOrdinaryUser())
            _exit(2);
        QByteArray message;
        try {
            TMemoryStream stream;
            stream.SetBytes(NewBytes);
            stream.SaveToFile(path);
        } catch (const EPlatformError& error) {
            message = error.Message().toUtf8();
        }
        const bool written = ::write(channel[1], message.constData(), size_t(message.size())) == message.size();
        _exit(!written ? 3 : message.isEmpty() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray message;
    char buffer[1024];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;)
        if (got > 0)
            message.append(buffer, got);
        else if (errno != EINTR)
            break;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    TSaveRun run;
    run.ended = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    run.saved = run.ended && WEXITSTATUS(status) == 0;
    run.message = QString::fromUtf8(message);
    return run;
}

// One case laid out in a fresh folder that everyone may enter.
struct TLayout {
    QString saveTo; // the name given to the save
    QString watched; // the name whose state is compared; saveTo when empty
    std::unique_ptr<TSmallDisk> disk;
    QString skip; // why this machine cannot have the case
};

struct TCase {
    QString what;
    bool superuser = false; // laying the case out needs the superuser (a mount, another user's file)
    bool asNobody = false; // the save runs as nobody
    std::function<void(const QString& folder, TLayout&)> lay;
    QString refusal; // empty: the save succeeds; else a part of the message it fails with
    // The watched file's state afterwards, made from the state before. Left out: a save gives
    // the file NewBytes and keeps everything else; a refused save keeps everything.
    std::function<void(TFileState&)> expect = nullptr;
    std::function<void(const QString& folder)> alsoCheck = nullptr;
};

void Chown(const QString& path, uid_t uid, gid_t gid) { ASSERT_EQ(::lchown(Encoded(path).constData(), uid, gid), 0); }
void Chmod(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(Encoded(path).constData(), mode), 0); }
void Link(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(Encoded(target).constData(), Encoded(link).constData()), 0);
}

// A full 64 KiB disk at folder/disk holding stage.dat (old) and a filler of fillerBytes.
void LayFullDisk(const QString& folder, TLayout& layout, int oldBytes, int fillerBytes)
{
    const QString point = folder + "/disk";
    ASSERT_TRUE(QDir().mkdir(point));
    layout.disk = std::make_unique<TSmallDisk>(point, QStringLiteral("64k"));
    if (!layout.disk->Mounted()) {
        layout.skip = TSmallDisk::Unavailable;
        return;
    }
    Chmod(point, 0755);
    if (fillerBytes > 0)
        WriteWholeFile(point + "/filler", OldBytes(fillerBytes));
    layout.saveTo = point + "/stage.dat";
    WriteWholeFile(layout.saveTo, OldBytes(oldBytes));
}

std::vector<TCase> Cases()
{
    std::vector<TCase> cases = {
        {"full disk, writable folder", true, false,
            [](const QString& folder, TLayout& layout) { LayFullDisk(folder, layout, 40 * 1024, 0); },
            "No space left on device"},
        // The save goes into the file itself: the new length cannot be reserved, so the old
        // bytes stay.
        {"full disk, folder the user may not write", true, true,
            [](const QString& folder, TLayout& layout) {
                LayFullDisk(folder, layout, 8972, 48 * 1024);
                if (layout.skip.isEmpty())
                    Chown(layout.saveTo, Nobody, NoGroup);
            },
            "No space left on device"},
        {"read-only mount", true, false,
            [](const QString& folder, TLayout& layout) {
                LayFullDisk(folder, layout, 4000, 0);
                if (layout.skip.isEmpty() && !layout.disk->MakeReadOnly())
                    layout.skip = "the small disk cannot be made read-only";
            },
            "を作成できません（Read-only file system）"},
        {"pipe without a reader", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/pipe";
                ASSERT_EQ(::mkfifo(Encoded(layout.saveTo).constData(), 0600), 0);
            },
            "を作成できません（no process reads the pipe）"},
        {"link loop", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/a";
                Link("b", folder + "/b.tmp");
                Link("a", folder + "/b");
                Link("b", layout.saveTo);
                QFile::remove(folder + "/b.tmp");
            },
            "を作成できません（Too many levels of symbolic links）"},
        {"link to itself", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/self";
                Link("self", layout.saveTo);
            },
            "を作成できません（Too many levels of symbolic links）"},
        {"link into a missing folder", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/link";
                Link("missing/stage.dat", layout.saveTo);
            },
            "を作成できません（No such file or directory）"},
        // The file is made where the link leads, and the link stays.
        {"dangling link", false, false,
            [](const QString& folder, TLayout& layout) {
                ASSERT_TRUE(QDir(folder).mkdir("real"));
                layout.saveTo = folder + "/link";
                Link("real/stage.dat", layout.saveTo);
            },
            "",
            [](TFileState& state) {
                state.there = true;
                state.mode = S_IFREG | 0644; // what the umask 022 leaves
                state.uid = ::geteuid();
                state.gid = ::getegid();
                state.bytes = NewBytes;
            }},
        {"link to a device", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/null";
                Link("/dev/null", layout.saveTo);
            },
            "", [](TFileState&) {}},
        // The replace: the other name keeps the old content.
        {"hard link, writable folder", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                ASSERT_EQ(::link(Encoded(layout.saveTo).constData(), Encoded(folder + "/other.dat").constData()), 0);
            },
            "", nullptr,
            [](const QString& folder) { EXPECT_EQ(ReadWholeFile(folder + "/other.dat"), OldBytes(4000)); }},
        // No temporary file in a folder the user may not write: the file itself is written, and
        // its other name, the same file, shows the new content.
        {"hard link, folder the user may not write", true, true,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                ASSERT_EQ(::link(Encoded(layout.saveTo).constData(), Encoded(folder + "/other.dat").constData()), 0);
                Chown(layout.saveTo, Nobody, NoGroup);
            },
            "", nullptr, [](const QString& folder) { EXPECT_EQ(ReadWholeFile(folder + "/other.dat"), NewBytes); }},
        // Only the file's owner may rename over it in a sticky folder: another user who may write
        // it gets it written in place, owner and all kept.
        {"sticky shared folder", true, true,
            [](const QString& folder, TLayout& layout) {
                Chmod(folder, 01777);
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chmod(layout.saveTo, 0666);
            },
            ""},
        {"set-ID file of another user, saved by the superuser", true, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/tool";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chown(layout.saveTo, Nobody, NoGroup);
                Chmod(layout.saveTo, 06755);
            },
            ""},
        // nobody may write the file through its group but cannot give the new one its owner:
        // the set-ID bits go with the owner.
        {"set-ID file whose owner cannot be kept", true, true,
            [](const QString& folder, TLayout& layout) {
                Chmod(folder, 0777);
                layout.saveTo = folder + "/tool";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chown(layout.saveTo, 0, NoGroup);
                Chmod(layout.saveTo, 06775);
            },
            "",
            [](TFileState& state) {
                state.bytes = NewBytes;
                state.uid = Nobody;
                state.mode &= ~mode_t(S_ISUID | S_ISGID);
            }},
        // nobody's file in a group nobody is not in: the new file is in nobody's own group, which
        // gets no more than others had.
        {"file in a group the user is not in", true, true,
            [](const QString& folder, TLayout& layout) {
                Chmod(folder, 0777);
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chown(layout.saveTo, Nobody, 0);
                Chmod(layout.saveTo, 0664);
            },
            "",
            [](TFileState& state) {
                state.bytes = NewBytes;
                state.gid = NoGroup;
                state.mode = S_IFREG | 0644;
            }},
        {"file with an ACL", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chmod(layout.saveTo, 0640);
                const QByteArray acl = AclGrantingNobody();
                if (::setxattr(Encoded(layout.saveTo).constData(), "system.posix_acl_access", acl.constData(),
                        size_t(acl.size()), 0) != 0)
                    layout.skip = "the file system here keeps no ACL";
            },
            ""},
        {"file with a user attribute", false, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                if (::setxattr(Encoded(layout.saveTo).constData(), "user.note", "kept", 4, 0) != 0)
                    layout.skip = "the file system here keeps no user attributes";
            },
            ""},
        {"private file of another user, saved by the superuser", true, false,
            [](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + "/stage.dat";
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chown(layout.saveTo, Nobody, NoGroup);
                Chmod(layout.saveTo, 0600);
            },
            ""},
    };
    // Names up to the longest a file system takes (255 bytes); the temporary file's name must
    // not make them too long.
    for (const int length : {1, 200, 248, 249, 255})
        cases.push_back({QStringLiteral("name of %1 bytes").arg(length), false, false,
            [length](const QString& folder, TLayout& layout) {
                layout.saveTo = folder + '/' + QString(length, 'x');
                WriteWholeFile(layout.saveTo, OldBytes(4000));
                Chmod(layout.saveTo, 0640);
            },
            ""});
    return cases;
}

} // namespace

TEST(SavePlaces, EveryFileKeepsWhatItHasAndGetsAllOrNothing)
{
    const mode_t umaskBefore = ::umask(022);
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.what.toStdString());
        if ((c.superuser || c.asNobody) && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what.toStdString() << ": needs the superuser\n";
            continue;
        }
        QTemporaryDir dir;
        Chmod(dir.path(), 0755); // nobody may enter
        const QString folder = dir.filePath("case");
        ASSERT_TRUE(QDir().mkdir(folder));
        Chmod(folder, 0755);
        TLayout layout;
        c.lay(folder, layout);
        if (HasFatalFailure())
            return;
        if (!layout.skip.isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.what.toStdString() << ": " << layout.skip.toStdString() << '\n';
            continue;
        }
        const QString watched = layout.watched.isEmpty() ? layout.saveTo : layout.watched;
        const QString saveFolder = QFileInfo(layout.saveTo).path();
        const TFileState before = StateOf(watched);
        const QStringList entriesBefore = FolderEntries(saveFolder);

        const TSaveRun run = SaveInChild(layout.saveTo, c.asNobody);

        EXPECT_TRUE(run.ended) << "the save did not end by itself";
        if (!run.ended)
            continue;
        TFileState expected = before;
        if (c.expect)
            c.expect(expected);
        else if (c.refusal.isEmpty())
            expected.bytes = NewBytes;
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(run.saved) << run.message.toStdString();
        } else {
            EXPECT_FALSE(run.saved);
            EXPECT_TRUE(run.message.contains(c.refusal) && run.message.contains(layout.saveTo))
                << run.message.toStdString();
        }
        EXPECT_EQ(StateOf(watched), expected);
        EXPECT_EQ(FolderEntries(saveFolder), entriesBefore);
        if (c.alsoCheck)
            c.alsoCheck(folder);
    }
    ::umask(umaskBefore);
}
