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
void WriteLineTo(int handle, std::string_view text)
{
    iovec parts[] = {{const_cast<char*>(text.data()), text.size()}, {const_cast<char*>("\r\n"), 2}};
    [[maybe_unused]] const ssize_t written = writev(handle, parts, 2); // failures go unnoticed
}

} // namespace

void TReportObject::Done() { }

void TDebugOutputReport::Init() { }

bool TDebugOutputReport::Open() { return true; }

void TDebugOutputReport::Close() { }

void TDebugOutputReport::WriteLine(std::string_view text) { WriteLineTo(STDERR_FILENO, text); }

void TLogFileReport::Init()
{
    handle_ = -1;
    pathText_[0] = '\0';
}

// Beside the executable when its folder takes files; an installed executable's folder
// does not, and the log then goes to the user's state folder.
bool TLogFileReport::Open()
{
    const std::string executable = ExecutablePath();
    const bool beside = FolderWritable(executable.substr(0, executable.rfind('/') + 1));
    const std::string state = beside ? std::string() : StateFolder();
    const std::string path = LogFilePath(executable, beside, state);
    pathText_[path.copy(pathText_, sizeof pathText_ - 1)] = '\0';
    if (path.empty() || path.size() >= sizeof pathText_ || (!beside && !MakeFolders(state)))
        return false;
    handle_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return handle_ != -1;
}

std::string_view TLogFileReport::Path() const { return pathText_; }

void TLogFileReport::Close()
{
    close(handle_);
    handle_ = -1;
}

void TLogFileReport::WriteLine(std::string_view text) { WriteLineTo(handle_, text); }

} // namespace DidoVuvider
