// Tabs of files that turn out to lie inside the workspace: a tab opened from
// a folder that the workspace now contains (the workspace became a parent of
// it) would keep a storage of its own, so a click on the same file in the
// tree would open a second document on it. Such a tab becomes a workspace
// tab: the workspace root, its storage and the path relative to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/config/session.h"

namespace tsry {

struct Document;
struct WorkspaceState;

// The workspace-relative path of a file given by its root and its path
// below that root, when the root is the workspace folder or lies inside it;
// none otherwise (also without a workspace).
std::optional<std::string> workspace_path_of(const WorkspaceState& workspace, std::string_view root,
                                             std::string_view path);

// A closed or stored tab made a workspace tab when its file lies inside the
// workspace: its root is unset (the workspace) and its path made relative
// to the workspace. Call it before looking for an open document of the tab
// and before restoring it. A tab without a root stays as it is.
void adopt_workspace_root(const WorkspaceState& workspace, SessionTab& tab);

// The same for a document being created from a tab, before its load starts:
// root, storage and path become the workspace's; its own file watch, if
// any, is dropped (the workspace watch covers it). True when it changed.
bool adopt_workspace_root(const WorkspaceState& workspace, Document& document);

}  // namespace tsry
