#include "heapcheck/UserDialog.h"

#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "heapcheck/ExecutableImage.h"
#include "heapcheck/ProgramFiles.h"

namespace DidoVuvider {
namespace {

// What didovuvider-ask answers with its exit code.
constexpr int HelperYes = 0;
constexpr int HelperNo = 1;
constexpr int HelperNotRun = -1;

bool HasDisplay()
{
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* Value = std::getenv(Name);
        if (Value != nullptr && *Value != '\0')
            return true;
    }
    return false;
}

int RunHelper(const char* Mode, std::string_view Caption, std::string_view Text)
{
    if (!HasDisplay())
        return HelperNotRun;
    std::string Helper = HelperPath(ExecutableFolder());
    if (Helper.empty())
        return HelperNotRun;
    std::string ModeArgument = Mode, CaptionArgument(Caption), TextArgument(Text);
    char* Arguments[] = {Helper.data(), ModeArgument.data(), CaptionArgument.data(), TextArgument.data(), nullptr};
    pid_t Child = 0;
    if (posix_spawn(&Child, Helper.c_str(), nullptr, nullptr, Arguments, environ) != 0)
        return HelperNotRun;
    int Status = 0;
    while (waitpid(Child, &Status, 0) < 0)
        if (errno != EINTR)
            return HelperNotRun;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : HelperNotRun;
}

void WriteToStandardError(std::string_view A, std::string_view B, std::string_view C)
{
    iovec Parts[] = {{const_cast<char*>(A.data()), A.size()}, {const_cast<char*>(B.data()), B.size()},
        {const_cast<char*>(C.data()), C.size()}};
    [[maybe_unused]] const ssize_t Written = writev(STDERR_FILENO, Parts, 3);
}

// A process outside the terminal's foreground process group that reads from it is
// stopped until it is brought to the foreground, which may never happen.
bool TerminalInForeground(int Terminal) { return isatty(Terminal) && tcgetpgrp(Terminal) == getpgrp(); }

bool AskOnTerminal(std::string_view Caption, std::string_view Text)
{
    WriteToStandardError(Caption, "\r\n", Text);
    WriteToStandardError(" [y/N] ", "", "");
    std::string Answer;
    char Typed = 0;
    while (Answer.size() < 16 && read(STDIN_FILENO, &Typed, 1) == 1 && Typed != '\n' && Typed != '\r')
        Answer += Typed;
    return Answer == "y" || Answer == "Y" || Answer == "yes" || Answer == "Yes" || Answer == "YES";
}

} // namespace

bool AskYesNo(std::string_view Caption, std::string_view Text)
{
    switch (RunHelper("--yes-no", Caption, Text)) {
    case HelperYes: return true;
    case HelperNo: return false;
    default: return TerminalInForeground(STDIN_FILENO) && AskOnTerminal(Caption, Text);
    }
}

void ShowErrorBox(std::string_view Caption, std::string_view Text)
{
    if (RunHelper("--error", Caption, Text) == HelperNotRun)
        WriteToStandardError(Caption, "\r\n", std::string(Text) + "\r\n");
}

} // namespace DidoVuvider
