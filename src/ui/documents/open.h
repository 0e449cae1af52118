// Opening files into documents: from the tree and the overlays (workspace
// paths), and from outside (drops, the open dialog, the command line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "ui/gui/ids.h"

namespace tsry {

struct AppServices;
struct Document;
struct Effects;
struct Tabs;
struct WorkspaceState;

// Opens a workspace-relative file with the caret at cursor (chars), or
// focuses its tab; true when it is open afterwards.
bool open_document(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                   Effects& fx, std::string path, uint64_t cursor);

// Opens an absolute path: inside the workspace as a workspace file, else by
// resolving it on a thread and opening its folder.
void open_file_path(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                    Effects& fx, std::string path);

// Opens the files of one drop in their order (none: a file of another
// machine, which cannot be opened). Files of the workspace open as its tabs;
// when some come from outside, the first of those makes its folder the
// workspace, the files of that folder open as its tabs and the rest are
// named as not opened.
void open_file_paths(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                     Effects& fx, std::vector<std::optional<std::string>> paths);

// Starts watching the file of a document that lies outside the workspace.
void watch_document_file(const Document& d, const WorkspaceState& workspace,
                         const AppServices& services);

// The part of an absolute path below folder, compared by whole components
// ("/w/notes/a.md" under "/w" is "notes/a.md"); none when the path is not
// below it (or is the folder itself). Only "/" separates the components of
// an absolute path: a real folder or file name may hold a "\".
std::optional<std::string> path_below(std::string_view path, std::string_view folder);

// Whether an absolute path names the folder itself, by the same components.
bool same_folder(std::string_view path, std::string_view folder);

// A name from outside (a file given or dropped, a dialog's answer, a link, a
// stored tab) that is to become a workspace path must hold no "\" that is
// part of a name: the path rules read it as a separator, so it would reach
// another file. Only Linux names hold one; on Windows "\" separates names
// there too (platform/files names_are_addressable). The status text
// refusing one: "Cannot open {}: the name contains a backslash".
std::string backslash_refused(std::string_view name);
inline bool holds_backslash(std::string_view name) {
    return !names_are_addressable(name);
}

}  // namespace tsry
