// Workspace-relative paths: the rules that keep every storage operation
// inside its root folder. A relative path is a sequence of names separated by
// "\" or "/"; "." and empty components are ignored; "..", a leading
// separator and drive, network or device prefixes are refused, and so is any
// link that leads out of the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "base/result.h"

namespace tsry {

// A relative path split into its components.
struct RelativePath {
    bool relative = false;                // no prefix, no leading separator, no ".."
    std::vector<std::string_view> names;  // the plain-name components, in order
};

// Splits relative into components (views into relative).
RelativePath parse_relative_path(std::string_view relative);

// True when relative is not empty and every component is "." (or empty):
// it names the root itself.
bool names_root(std::string_view relative);

// The plain names of a relative path joined by "/" ("" when there are none).
std::string clean_relative_path(const RelativePath& path);

// Paths compared as paths, never as characters: whole components, "/" and
// "\" both separating, empty and "." components ignored. A leading
// separator is part of the path, so "/a" and "a" differ.
bool same_path(std::string_view a, std::string_view b);
// path is base itself or lies below it ("notes/a.md" is under "notes", not
// under "note"; everything is under ".").
bool path_at_or_under(std::string_view path, std::string_view base);
// Two optional folders name the same one: both none, or both present and
// the same path.
bool same_root(const std::optional<std::string>& a, const std::optional<std::string>& b);

// A path cut at its last "/", for paths that "/" alone separates (absolute
// paths, and relative ones once cleaned): the folder before the cut and the
// name after it. Nothing is cleaned or resolved.
struct PathSplit {
    std::string_view folder;  // "" without a "/"; "/" when the only "/" comes first
    std::string_view name;    // the whole path without a "/"; "" when it ends with one
};
PathSplit split_at_last_slash(std::string_view path);

// The absolute path of relative under the canonical form of root, or the
// first rule it breaks:
//   InvalidInput "A workspace-relative path is required"   empty, prefix, root or ".."
//   the system's error                                     root cannot be canonicalised
//   InvalidInput "The workspace root cannot be changed as a file"   only "." components
//   the system's error                                     parent cannot be canonicalised
//   PermissionDenied "Path leaves the workspace"           parent outside the root
//   the system's error                                     target exists but cannot be queried
//                                                          or canonicalised
//   PermissionDenied "Symlink leaves the workspace"        target resolves outside the root
// A target that does not exist (ENOENT, ENOTDIR) is accepted. The result is
// the canonical root joined with the names, so a link inside the root is
// operated on by its own name.
Result<std::string> resolve_workspace_path(const std::string& root, std::string_view relative);

// Where an operation acts once the rules above passed: a folder given
// relative to the canonical root, in its canonical form (it held no link
// when it was checked), and the item's name in it. The operation opens the
// folder beneath the root (see root_folder.h), so a folder swapped for a
// link after the check cannot take it outside.
struct RootPlace {
    std::string root;                // canonical root
    std::string folder;              // relative to root, "/" separators; "" for the root
    std::string name;                // the item in folder; "" when the place is the root
    std::optional<IoError> missing;  // the target did not exist: the system's error for it

    std::string relative() const;     // folder and name joined
    std::string folder_path() const;  // root joined with folder
};

// The place of resolve_workspace_path: the item by its own name (a link in
// the root is acted on itself) in its canonical parent folder.
Result<RootPlace> place_workspace_path(const std::string& root, std::string_view relative);

// The place for reading, writing and listing: an existing target by its
// canonical form, so a save through a link inside the root writes the file
// the link points to and the link stays a link (a link to the root gives the
// root, with no name); a missing one, a dangling link among them, by its own
// name in its canonical parent, so such a link is replaced like a missing
// file and never followed out of the root.
Result<RootPlace> place_followed_path(const std::string& root, std::string_view relative);

}  // namespace tsry
