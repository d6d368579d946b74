#include "heapcheck/ProgramFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace DidoVuvider {
namespace {

constexpr std::string_view HelperName = "didovuvider-ask";
constexpr std::string_view InstalledHelperFolder = "../libexec/ruzev4/";
constexpr std::string_view LogSuffix = ".didovuvider.log";

std::string HomeFolder()
{
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && *Home == '/')
        return Home;
    const passwd* User = getpwuid(getuid());
    return User != nullptr && User->pw_dir != nullptr && *User->pw_dir == '/' ? User->pw_dir : "";
}

} // namespace

std::string HelperPath(std::string_view ExecutableFolder)
{
    for (std::string_view Folder : {std::string_view(), InstalledHelperFolder}) {
        std::string Path = std::string(ExecutableFolder) + std::string(Folder) + std::string(HelperName);
        if (access(Path.c_str(), X_OK) == 0)
            return Path;
    }
    return {};
}

std::string StateFolder()
{
    const char* StateHome = std::getenv("XDG_STATE_HOME");
    if (StateHome != nullptr && *StateHome == '/') // a relative value is to be ignored
        return std::string(StateHome) + "/ruzev4";
    const std::string Home = HomeFolder();
    return Home.empty() ? std::string() : Home + "/.local/state/ruzev4";
}

std::string LogFilePath(std::string_view Executable, bool ExecutableFolderWritable, std::string_view StateFolder)
{
    const std::size_t Slash = Executable.rfind('/');
    if (Executable.empty() || Slash == std::string_view::npos)
        return {};
    if (ExecutableFolderWritable)
        return std::string(Executable) + std::string(LogSuffix);
    if (StateFolder.empty())
        return {};
    return std::string(StateFolder) + "/" + std::string(Executable.substr(Slash + 1)) + std::string(LogSuffix);
}

bool FolderWritable(std::string_view Folder) { return access(std::string(Folder).c_str(), W_OK) == 0; }

bool MakeFolders(std::string_view Folder)
{
    const std::string Path(Folder);
    for (std::size_t Slash = Path.find('/', 1);; Slash = Path.find('/', Slash + 1)) {
        const std::string Part = Path.substr(0, Slash);
        if (!Part.empty() && mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (Slash == std::string::npos)
            break;
    }
    struct stat Made;
    return stat(Path.c_str(), &Made) == 0 && S_ISDIR(Made.st_mode);
}

} // namespace DidoVuvider
