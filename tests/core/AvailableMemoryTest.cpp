// What the process may still take, read from fixture copies of /proc and of the control group
// file systems: the system's available memory and every enclosing group's limit less its usage.
#include "platform/AvailableMemory.h"
#include "support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A decimal million, not 2^20, since the limit files below hold round decimal bytes: 1,000,000,000
// less 400,000,000 is exactly 600 * MB.
constexpr int64_t MB = 1'000'000;

// 4,096,000,000 bytes available to the whole system.
constexpr const char* MemInfo = "MemTotal:        8000000 kB\nMemFree:         1000000 kB\n"
                                "MemAvailable:    4000000 kB\nBuffers:           20000 kB\n";
// The MemAvailable line with its kB counted as 1024 bytes: 4,000,000 x 1024. Reading the MemFree
// line instead would give 1,024,000,000 and fail.
constexpr int64_t SystemAvailable = 4'096'000'000;

// The mounts of a machine with v1 controllers and the v2 hierarchy beside them (the memory
// controller is v1's), and of one with v2 alone.
constexpr const char* HybridMounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:12 - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// The ext4 line comes first and is no control group mount, so the hierarchy has to be picked by
// the file system type after the lone dash, not by position.
constexpr const char* Version2Mounts = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                       "30 20 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw\n";

// One fixture and the figure it must give. A file left out of the list does not exist in the
// fixture, which is how a case states a missing limit, usage or meminfo.
struct TCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files; // path below the fixture: contents
    // Empty means that no figure could be had at all, which differs from 0, where a group has used
    // up its limit.
    std::optional<int64_t> expected;
};

// Gives the cases, some of them with decoys: the limit of 1 byte in root/sys/fs, above the mount,
// and the one below the cpu,cpuacct mount would drag the result down to 1 or less if they were
// read.
std::vector<TCase> Cases()
{
    // In the first case the groups leave 1000 - 400 = 600 and 700 - 50 = 650 million bytes, so an
    // outer group decides. In the v1 case abc leaves 300 - 50 = 250 million against 400 million
    // for process_api. Overuse is clamped: 20,000,000 - 20,004,096 is -4096 and counts as 0,
    // though group a, with no usage file, still leaves its full 30,000,000. The 10,000 kB case
    // gives 10,000 x 1024 = 10,240,000, below the group's 299,000,000.
    return {
        {"v2: the tightest of the nested groups counts, and \"max\" is no limit",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "0::/user.slice/user-1000.slice/app.scope\n"},
                {"proc/self/mountinfo", Version2Mounts}, {"root/sys/fs/cgroup/user.slice/memory.max", "1000000000\n"},
                {"root/sys/fs/cgroup/user.slice/memory.current", "400000000\n"},
                {"root/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
                {"root/sys/fs/cgroup/user.slice/user-1000.slice/memory.current", "390000000\n"},
                {"root/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.max", "700000000\n"},
                {"root/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.current", "50000000\n"}},
            600 * MB},
        {"v2: the process's own group is the tightest",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "0::/a/b\n"}, {"proc/self/mountinfo", Version2Mounts},
                {"root/sys/fs/cgroup/a/memory.max", "900000000\n"},
                {"root/sys/fs/cgroup/a/memory.current", "100000000\n"},
                {"root/sys/fs/cgroup/a/b/memory.max", "300000000\n"},
                {"root/sys/fs/cgroup/a/b/memory.current", "255000000\n"}},
            45 * MB},
        {"v1 memory controller beside v2 without it; v1's \"no limit\" is a huge number",
            {{"proc/meminfo", MemInfo},
                {"proc/self/cgroup", "9:name=systemd:/\n4:memory:/process_api/abc\n3:cpu,cpuacct:/\n0::/\n"},
                {"proc/self/mountinfo", HybridMounts},
                {"root/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
                {"root/sys/fs/cgroup/memory/memory.usage_in_bytes", "2027368448\n"},
                {"root/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "500000000\n"},
                {"root/sys/fs/cgroup/memory/process_api/memory.usage_in_bytes", "100000000\n"},
                {"root/sys/fs/cgroup/memory/process_api/abc/memory.limit_in_bytes", "300000000\n"},
                {"root/sys/fs/cgroup/memory/process_api/abc/memory.usage_in_bytes", "50000000\n"},
                {"root/sys/fs/cgroup/cpu,cpuacct/process_api/abc/memory.limit_in_bytes", "1\n"}},
            250 * MB},
        {"a container: the path is \"/\" and its group's files lie at the mount's root",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "0::/\n"},
                {"proc/self/mountinfo", "700 690 0:26 /docker/0123abcd /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n"},
                {"root/sys/fs/cgroup/memory.max", "200000000\n"}, {"root/sys/fs/cgroup/memory.current", "150000000\n"}},
            50 * MB},
        {"a v1 mount whose root is the group itself, at a path with an escaped space",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "5:memory:/docker/0123abcd\n"},
                {"proc/self/mountinfo",
                    "700 690 0:33 /docker/0123abcd /sys/fs/cgroup/mem\\040ory ro - cgroup cgroup "
                    "rw,memory\n"},
                {"root/sys/fs/cgroup/mem ory/memory.limit_in_bytes", "80000000\n"},
                {"root/sys/fs/cgroup/mem ory/memory.usage_in_bytes", "20000000\n"}},
            60 * MB},
        {"the system has less left than the group's limit allows",
            {{"proc/meminfo", "MemAvailable:      10000 kB\n"}, {"proc/self/cgroup", "0::/a\n"},
                {"proc/self/mountinfo", Version2Mounts}, {"root/sys/fs/cgroup/a/memory.max", "300000000\n"},
                {"root/sys/fs/cgroup/a/memory.current", "1000000\n"}},
            10'240'000},
        {"usage beyond the limit leaves nothing; a usage that cannot be read leaves the limit",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "0::/a/b\n"}, {"proc/self/mountinfo", Version2Mounts},
                {"root/sys/fs/cgroup/a/memory.max", "30000000\n"}, {"root/sys/fs/cgroup/a/b/memory.max", "20000000\n"},
                {"root/sys/fs/cgroup/a/b/memory.current", "20004096\n"}},
            0},
        {"no meminfo: the group alone; a missing limit file is no limit",
            {{"proc/self/cgroup", "0::/a/b\n"}, {"proc/self/mountinfo", Version2Mounts},
                {"root/sys/fs/cgroup/a/memory.max", "30000000\n"}},
            30 * MB},
        {"no group in a memory hierarchy: the system's figure",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "3:cpu,cpuacct:/x\n"},
                {"proc/self/mountinfo", HybridMounts},
                {"root/sys/fs/cgroup/cpu,cpuacct/x/memory.limit_in_bytes", "1000\n"}},
            SystemAvailable},
        {"a group outside what the mount shows is read at the mount's root, never above it",
            {{"proc/meminfo", MemInfo}, {"proc/self/cgroup", "0::/../../elsewhere\n"},
                {"proc/self/mountinfo", Version2Mounts}, {"root/sys/fs/memory.max", "1\n"},
                {"root/sys/fs/cgroup/memory.max", "70000000\n"}},
            70 * MB},
        {"nothing to read", {}, std::nullopt},
        {"figures that are no numbers count as none",
            {{"proc/meminfo", "MemAvailable: lots kB\n"}, {"proc/self/cgroup", "0::/a\n"},
                {"proc/self/mountinfo", Version2Mounts}, {"root/sys/fs/cgroup/a/memory.max", "-5\n"}},
            std::nullopt},
    };
}

// The files below a fresh folder, whose path it gives.
std::filesystem::path WriteFixture(
    const QTemporaryDir& dir, const std::vector<std::pair<const char*, const char*>>& files)
{
    for (const auto& [path, contents] : files) {
        const QString file = dir.filePath(QString::fromUtf8(path));
        // The parent folders come first, since a nested group's file cannot be created without
        // them; mkpath also succeeds for a folder that is there already, so files may share one.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        WriteWholeFile(file, contents);
    }
    // The name goes over in the file system's own encoding, so that std::filesystem and Qt mean
    // the same folder. The path is good only while dir lives, as QTemporaryDir deletes the folder
    // when it goes.
    return QFile::encodeName(dir.path()).toStdString();
}

} // namespace

TEST(AvailableMemory, IsTheLeastOfTheSystemAndEveryEnclosingGroup)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that a limit file of one case cannot tighten the next. It
        // has to outlive the call to AvailableMemoryIn below.
        const QTemporaryDir dir;
        const std::filesystem::path base = WriteFixture(dir, c.files);
        EXPECT_EQ(AvailableMemoryIn(base / "proc", base / "root"), c.expected);
    }
}

// Checks the list of groups by itself, without limits or usage. The path /process_api/abc has two
// parts and so gives three folders: itself, its parent and the mount's root; /user.slice gives
// two. The systemd line names no memory hierarchy and adds nothing.
TEST(AvailableMemory, GroupsRunFromTheProcesssOwnUpToEachMountsRoot)
{
    const QTemporaryDir dir;
    const std::filesystem::path base = WriteFixture(dir,
        {{"proc/self/cgroup", "9:name=systemd:/\n4:memory:/process_api/abc\n0::/user.slice\n"},
            {"proc/self/mountinfo", HybridMounts}});
    const std::filesystem::path v1 = base / "root/sys/fs/cgroup/memory", v2 = base / "root/sys/fs/cgroup/unified";
    std::vector<std::pair<std::filesystem::path, bool>> groups;
    for (const TMemoryGroup& group : MemoryGroupsIn(base / "proc", base / "root"))
        groups.emplace_back(group.folder, group.version2);
    // Vectors compare in order, so this also pins that the v1 groups precede the v2 ones and that
    // each hierarchy runs from the inside out.
    EXPECT_EQ(groups,
        (std::vector<std::pair<std::filesystem::path, bool>>{{v1 / "process_api/abc", false},
            {v1 / "process_api", false}, {v1, false}, {v2 / "user.slice", true}, {v2, true}}));
}
