/*
 * Works out where the helper program, the state folder and the report log lie, from the
 * executable's path, the environment and the user database. The functions that return a path
 * answer with an empty string when there is none, so callers must test for it. MakeFolders is the
 * one that changes the disk.
 */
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
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return home;
    // Reached when HOME is missing or relative: the user database is asked instead.
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/' ? user->pw_dir : "";
}

} // namespace

std::string HelperPath(std::string_view executableFolder)
{
    // The empty entry comes first, so a helper beside the executable wins over an installed one.
    for (std::string_view folder : {std::string_view(), InstalledHelperFolder}) {
        std::string path = std::string(executableFolder) + std::string(folder) + std::string(HelperName);
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

std::string StateFolder()
{
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome != nullptr && *stateHome == '/') // a relative value is to be ignored
        return std::string(stateHome) + "/ruzev4";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state/ruzev4";
}

// Builds the name without touching the disk: "/opt/bin/app", not writable, with state folder
// "/home/u/s" gives "/home/u/s/app.didovuvider.log".
std::string LogFilePath(std::string_view executable, bool executableFolderWritable, std::string_view stateFolder)
{
    const std::size_t slash = executable.rfind('/');
    if (executable.empty() || slash == std::string_view::npos)
        return {};
    if (executableFolderWritable)
        return std::string(executable) + std::string(LogSuffix);
    if (stateFolder.empty())
        return {};
    return std::string(stateFolder) + "/" + std::string(executable.substr(slash + 1)) + std::string(LogSuffix);
}

// An empty name makes access fail, so an unknown folder counts as not writable.
bool FolderWritable(std::string_view folder) { return access(std::string(folder).c_str(), W_OK) == 0; }

bool MakeFolders(std::string_view folder)
{
    const std::string path(folder);
    // Starts behind the leading "/", so "/a/b" makes "/a" and then "/a/b". In the last round slash
    // is npos and part is the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also the answer for a plain file of that name, so only this test proves that a
    // folder is there.
    struct stat made;
    return stat(path.c_str(), &made) == 0 && S_ISDIR(made.st_mode);
}

} // namespace DidoVuvider
