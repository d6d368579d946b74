#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <string>

#include "heapcheck/DidoVuvider.h"
#include "heapcheck/ExecutableImage.h"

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

void TLogFileReport::Init() { Handle = -1; }

bool TLogFileReport::Open()
{
    const std::string Executable = ExecutablePath();
    if (Executable.empty())
        return false;
    Handle = open((Executable + ".didovuvider.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return Handle != -1;
}

void TLogFileReport::Close()
{
    close(Handle);
    Handle = -1;
}

void TLogFileReport::WriteLine(std::string_view Text) { WriteLineTo(Handle, Text); }

} // namespace DidoVuvider
