/*
 * Rewrites a session tab or document whose root is the workspace folder, or lies inside it, so
 * that it names the workspace instead. workspace_path_of computes the workspace-relative path. The
 * two adopt_workspace_root overloads apply it: a tab by unsetting its root, a document by taking
 * the workspace's root and storage and dropping its own file watch.
 */
#include "ui/workspace/workspace_tabs.h"

#include "core/storage/workspace_path.h"
#include "ui/documents/open.h"
#include "ui/state/app.h"

namespace tsry {

std::optional<std::string> workspace_path_of(const WorkspaceState& w, std::string_view root,
                                             std::string_view path) {
    const auto& workspace = w.workspace_root;
    if (!workspace) return std::nullopt;
    RelativePath below = parse_relative_path(path);
    // The path must be relative and name at least one component.
    if (!below.relative || below.names.empty()) return std::nullopt;
    std::string clean = clean_relative_path(below);
    // When the root is the workspace itself, the cleaned path is already workspace-relative.
    if (same_folder(root, *workspace)) return clean;
    std::optional<std::string> folder = path_below(root, *workspace);
    // A folder named with "\\" has no workspace path: it stays the file's own root.
    if (!folder || holds_backslash(*folder)) return std::nullopt;
    return *folder + "/" + clean;
}

void adopt_workspace_root(const WorkspaceState& w, SessionTab& tab) {
    if (!tab.root) return;
    auto inside = workspace_path_of(w, *tab.root, tab.path);
    if (!inside) return;
    tab.root.reset();  // a tab without a root is a workspace tab
    tab.path = *inside;
}

bool adopt_workspace_root(const WorkspaceState& w, Document& document) {
    if (!document.root || !document.path) return false;
    // A document already using the workspace storage is left unchanged and reported as unchanged.
    if (document.storage == w.workspace_storage) return false;
    auto inside = workspace_path_of(w, *document.root, *document.path);
    if (!inside) return false;
    document.root = w.workspace_root;
    document.path = std::move(*inside);
    document.storage = w.workspace_storage;
    document.file_watch.reset();
    return true;
}

}  // namespace tsry
