// Where a path that comes from outside the program (a dialog's answer, a
// dropped file, the command line) lies on disk, in the canonical form the
// workspace root has (links resolved; on Windows the extended "\\?\" form),
// so that "is it in the workspace" and "is it that open file" compare one
// spelling with the same spelling.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tsry {

// The folder of an absolute path and the name in it, taken apart the
// system's way ("/" alone on Linux, where a name may hold "\"; "\" or "/"
// on Windows); nothing is resolved. None without a folder or a name.
std::optional<std::pair<std::string, std::string>> split_file_path(std::string_view path);

// An existing file's canonical folder and its name there (a file opened from
// outside: dropped, given, chosen); none when the path cannot be resolved
// (missing, access denied) or has no folder or name.
std::optional<std::pair<std::string, std::string>> resolve_outside_path(std::string_view path);

// A file about to be written (a save dialog's answer, which need not exist
// yet): its folder made canonical, joined with its name. None when the path
// has no folder or name, or the folder cannot be resolved.
std::optional<std::string> canonical_save_path(std::string_view path);

}  // namespace tsry
