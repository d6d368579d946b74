#pragma once

#include <string>
#include <string_view>

// Where the checker's companion files lie. Nothing is compiled in: everything is found
// from the running executable, so an installed copy works under any prefix.
namespace DidoVuvider {

// didovuvider-ask beside the executable (the build folder, a portable folder), otherwise
// in ../libexec/ruzev4/ from the executable's folder (an installed copy); empty when
// neither is there. executableFolder ends in "/".
std::string HelperPath(std::string_view executableFolder);

// The user's state folder for ruzev4: $XDG_STATE_HOME/ruzev4 when that is an absolute
// path, otherwise ~/.local/state/ruzev4; empty when there is no home either.
std::string StateFolder();

// The report log: beside the executable, its full path + ".didovuvider.log", when its
// folder is writable; otherwise the executable's file name + ".didovuvider.log" in
// stateFolder. Empty when the executable's path is unknown.
std::string LogFilePath(std::string_view executable, bool executableFolderWritable, std::string_view stateFolder);

// Whether files can be created in folder.
bool FolderWritable(std::string_view folder);

// Makes folder and every folder above it that is missing, for the user alone.
bool MakeFolders(std::string_view folder);

} // namespace DidoVuvider
