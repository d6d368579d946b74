/*
 * Puts a question or an error before the user by running a helper program and turning its exit
 * code into the answer. Both public functions try RunHelper first and use the terminal or standard
 * error as the second way. They block until the helper has ended or the terminal has answered, and
 * keep no state between calls.
 */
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
// Outside 0 .. 255, the range of an exit code, so no helper's answer can be mistaken for it.
constexpr int HelperNotRun = -1;

bool HasDisplay()
{
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

int RunHelper(const char* mode, std::string_view caption, std::string_view text)
{
    if (!HasDisplay())
        return HelperNotRun;
    std::string helper = HelperPath(ExecutableFolder());
    if (helper.empty())
        return HelperNotRun;
    // Own copies, because the argument array needs writable text that ends in a zero, which a
    // string_view does not promise.
    std::string modeArgument = mode, captionArgument(caption), textArgument(text);
    char* arguments[] = {helper.data(), modeArgument.data(), captionArgument.data(), textArgument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, helper.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return HelperNotRun;
    int status = 0;
    // A signal may interrupt the wait while the helper still runs, so only other errors give up.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return HelperNotRun;
    // A helper ended by a signal left no answer and counts as not run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : HelperNotRun;
}

void WriteToStandardError(std::string_view a, std::string_view b, std::string_view c)
{
    iovec parts[] = {{const_cast<char*>(a.data()), a.size()}, {const_cast<char*>(b.data()), b.size()},
        {const_cast<char*>(c.data()), c.size()}};
    [[maybe_unused]] const ssize_t written = writev(STDERR_FILENO, parts, 3);
}

// A process outside the terminal's foreground process group that reads from it is
// stopped until it is brought to the foreground, which may never happen.
bool TerminalInForeground(int terminal) { return isatty(terminal) && tcgetpgrp(terminal) == getpgrp(); }

bool AskOnTerminal(std::string_view caption, std::string_view text)
{
    WriteToStandardError(caption, "\r\n", text);
    WriteToStandardError(" [y/N] ", "", "");
    std::string answer;
    char typed = 0;
    // Read byte by byte, so input after the line's end stays unread. End of input or an error ends
    // the loop too, and an empty answer means No.
    while (answer.size() < 16 && read(STDIN_FILENO, &typed, 1) == 1 && typed != '\n' && typed != '\r')
        answer += typed;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}

} // namespace

bool AskYesNo(std::string_view caption, std::string_view text)
{
    switch (RunHelper("--yes-no", caption, text)) {
    case HelperYes: return true;
    case HelperNo: return false;
    // Also reached by exit codes other than 0 and 1.
    default: return TerminalInForeground(STDIN_FILENO) && AskOnTerminal(caption, text);
    }
}

void ShowErrorBox(std::string_view caption, std::string_view text)
{
    if (RunHelper("--error", caption, text) == HelperNotRun)
        WriteToStandardError(caption, "\r\n", std::string(text) + "\r\n");
}

} // namespace DidoVuvider
