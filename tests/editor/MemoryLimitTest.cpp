// The editor under a real control group memory limit: the window runs in a group of the test's
// own (editor_under_memory_limit), grows its stage until memory refuses, and asks for the largest
// stage. The kernel ends a program that goes beyond its group's limit, whatever the machine has
// free; the editor has to refuse first, and keep its history within what is left.
#include "platform/AvailableMemory.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString OutOfMemory = QStringLiteral("メモリが足りません。操作は行われませんでした。");

// Exit code of the child when it could not join the group.
constexpr int CouldNotJoin = 77;

bool HoldsMemoryController(const TMemoryGroup& group)
{
    if (!group.version2)
        return true;
    std::ifstream controllers(group.folder / "cgroup.controllers");
    for (std::string name; controllers >> name;)
        if (name == "memory")
            return true;
    return false;
}

// A group of the test's own below the one it runs in, with a generous limit until the child
// sets its own; removed when it goes. Reason() says why there is none.
class TTestGroup {
public:
    TTestGroup()
    {
        for (const TMemoryGroup& enclosing : MemoryGroupsIn("/proc", "/")) {
            if (!HoldsMemoryController(enclosing))
                continue;
            group_ = {enclosing.folder / ("ruzev4-memory-limit-" + std::to_string(::getpid())), enclosing.version2};
            if (::mkdir(group_.folder.c_str(), 0755) != 0) {
                reason_ = "cannot make a control group in " + enclosing.folder.string() + ": " + std::strerror(errno);
                group_ = {};
                return;
            }
            // Version 2 shows memory.max only where the parent passes the controller down.
            const std::string limit = std::to_string(512LL << 20);
            const int file = ::open(group_.LimitFile().c_str(), O_WRONLY | O_CLOEXEC);
            if (file < 0 || ::write(file, limit.data(), limit.size()) != ssize_t(limit.size()))
                reason_ = "cannot set the memory limit in " + group_.folder.string() + ": " + std::strerror(errno);
            if (file >= 0)
                ::close(file);
            return;
        }
        reason_ = "no control group with the memory controller holds this process";
    }
    ~TTestGroup()
    {
        if (!group_.folder.empty())
            ::rmdir(group_.folder.c_str());
    }
    TTestGroup(const TTestGroup&) = delete;
    TTestGroup& operator=(const TTestGroup&) = delete;

    const std::string& Reason() const { return reason_; }
    const TMemoryGroup& Group() const { return group_; }

private:
    TMemoryGroup group_;
    std::string reason_;
};

struct TStep {
    long long stage = 0, history = 0, steps = 0, available = 0;
};

} // namespace

TEST(MemoryLimit, TheEditorRefusesWhatDoesNotFitAndLivesWithItsHistoryWithinTheLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: what the history gives back is not free again";
#endif
    const TTestGroup group;
    if (!group.Reason().empty())
        GTEST_SKIP() << group.Reason();

    const int procs = ::open((group.Group().folder / "cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(procs, 0) << std::strerror(errno);
    QProcess child;
    child.setChildProcessModifier([procs] {
        // Between fork and exec: "0" moves the writer, the child, into the group.
        if (::write(procs, "0", 1) != 1)
            ::_exit(CouldNotJoin);
    });
    child.start(QStringLiteral(RUZEV4_UNDER_MEMORY_LIMIT),
        {QString::fromStdString(group.Group().LimitFile().string()),
            QString::fromStdString(group.Group().UsageFile().string())});
    const bool finished = child.waitForFinished(60'000);
    ::close(procs);
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << "the child did not end";
    const QString err = QString::fromUtf8(child.readAllStandardError());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == CouldNotJoin)
        GTEST_SKIP() << "cannot move a process into " << group.Group().folder;

    // Ended by itself: the kernel did not kill it for going beyond the limit.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << err.toStdString();

    std::vector<TStep> steps;
    std::vector<QString> messages;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(u' ');
        if (words[0] == u"message")
            messages.push_back(line.mid(8));
        else if (words[0] == u"step" && words.size() == 9)
            steps.push_back(
                {words[2].toLongLong(), words[4].toLongLong(), words[6].toLongLong(), words[8].toLongLong()});
    }
    // The stage grew while memory allowed, then the insertion that did not fit and the largest
    // stage were refused with the window's message.
    EXPECT_GE(steps.size(), 3u);
    EXPECT_EQ(messages, (std::vector<QString>{OutOfMemory, OutOfMemory}));
    // The history kept steps while there was room for them beside the stage, and gave them all
    // back before memory refused an insertion.
    ASSERT_FALSE(steps.empty());
    long long most = 0;
    for (const TStep& step : steps)
        most = std::max(most, step.steps);
    EXPECT_GE(most, 2);
    EXPECT_EQ(steps.back().steps, 0) << steps.back().history << " bytes of history beside a stage of "
                                     << steps.back().stage << ", " << steps.back().available << " available";
}
