#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <string>

#include "heapcheck/DidoVuvider.h"
#include "heapcheck/ExecutableImage.h"
#include "heapcheck/ProgramFiles.h"

namespace DidoVuvider {
namespace {

// One system write per line, the line's end included.
void WriteLineTo(int Handle, std::string_view Text)
{
    iovec Parts[] = {{const_cast<char*>(Text.data()), Text.size()}, {const_cast<char*>("\r\n"), 2}};
    [[maybe_unused]] const ssize_t Written = writev(Handle, Parts, 2); // failures go unnoticed
}

} // namespace

void TReportObject::Done() { }

void TDebugOutputReport::Init() { }

bool TDebugOutputReport::Open() { return true; }

void TDebugOutputReport::Close() { }

void TDebugOutputReport::WriteLine(std::string_view Text) { WriteLineTo(STDERR_FILENO, Text); }

void TLogFileReport::Init()
{
    Handle = -1;
    PathText[0] = '\0';
}

// Beside the executable when its folder takes files; an installed executable's folder
// does not, and the log then goes to the user's state folder.
bool TLogFileReport::Open()
{
    const std::string Executable = ExecutablePath();
    const bool Beside = FolderWritable(Executable.substr(0, Executable.rfind('/') + 1));
    const std::string State = Beside ? std::string() : StateFolder();
    const std::string Path = LogFilePath(Executable, Beside, State);
    PathText[Path.copy(PathText, sizeof PathText - 1)] = '\0';
    if (Path.empty() || Path.size() >= sizeof PathText || (!Beside && !MakeFolders(State)))
        return false;
    Handle = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return Handle != -1;
}

std::string_view TLogFileReport::Path() const { return PathText; }

void TLogFileReport::Close()
{
    close(Handle);
    Handle = -1;
}

void TLogFileReport::WriteLine(std::string_view Text) { WriteLineTo(Handle, Text); }

} // namespace DidoVuvider
