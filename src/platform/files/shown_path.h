// The text a path is shown as, in the system's own form: what a user reads
// in the title, the status line and the overlays' rows. The program keeps
// paths in the form the file system gave them (on Windows the extended
// "\\?\" form, and workspace-relative paths with "/"); no one types or reads
// that form on Windows, which writes "C:\Users\José\notes\a.md".
//
// One implementation per system: shown_path_posix.cpp, shown_path_win32.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

// path (absolute or workspace-relative) as shown: made one line of valid
// UTF-8 as name_text makes it; on Windows without the extended-length prefix
// ("\\?\C:\a" is "C:\a", "\\?\UNC\server\share" is "\\server\share") and
// with "\" between its components; on Linux as it is.
std::string shown_path(std::string_view path);

}  // namespace tsry
