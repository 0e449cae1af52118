#include "ui/messages/workspace_handlers.h"

#include <algorithm>

#include "base/name_text.h"
#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "ui/documents/disk_check.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/workspace/workspace.h"
#include "ui/workspace/workspace_tree.h"

namespace tsry {

namespace {

bool current(const App& app, uint64_t generation) {
    return generation == app.workspace.workspace_generation;
}

bool any_dirty(const App& app) {
    return std::any_of(app.documents.begin(), app.documents.end(),
                       [](const auto& entry) { return document_dirty(entry.second); });
}

// Go to file lists from the file list that just changed. Its rows come
// back from a search thread, so the highlighted path is kept until they
// arrive and selected again then: Enter still opens that file.
void refresh_go_to_file(App& app) {
    const auto& overlay = app.modal.overlay;
    if (!overlay || !is_kind<ov::GoToFile>(overlay->kind)) return;
    refresh_overlay_keeping_selection(app);
}

void renamed(App& app, const fileop::Rename& op) {
    const RelativePath from = parse_relative_path(op.from);
    for (auto& [id, d] : app.documents) {
        if (!d.path || !same_root(d.root, app.workspace.workspace_root)) continue;
        if (!path_at_or_under(*d.path, op.from)) continue;
        // The components after the moved item's own, behind its new path.
        const RelativePath old = parse_relative_path(*d.path);
        std::string moved = op.to;
        for (size_t i = from.names.size(); i < old.names.size(); ++i) {
            moved.push_back('/');
            moved.append(old.names[i]);
        }
        d.path = std::move(moved);
    }
    move_tree_folders(app.workspace, op.from, op.to);
    app.workspace.selected_entry = op.to;
}

void deleted(App& app, const fileop::Delete& op) {
    for (DocumentId id : documents_under_path(app, app.workspace.workspace_root, op.path)) {
        Document* d = find_document(app, id);
        if (!d) continue;
        if (document_dirty(*d)) {
            // Typed while the delete ran: the text stays open, and a save
            // writes the file again.
            d->disk_text_known = false;
            continue;
        }
        close_document(app, id, CloseMode::Discard);
    }
    forget_tree_folders(app.workspace, op.path);
    app.workspace.selected_entry.reset();
}

}  // namespace

void handle(App& app, LoopControl&, msg::WorkspaceWatchStarted m) {
    // A stale watcher ends as m is dropped.
    if (!current(app, m.generation)) return;
    app.workspace.workspace_watch = std::move(m.watcher);
}

void handle(App& app, LoopControl&, msg::WorkspaceChanged m) {
    if (!current(app, m.generation)) return;
    // Only folders the tree shows or has shown need their rows again; the
    // others are listed when they are opened.
    const std::string parent = parent_folder(m.path);
    const WorkspaceState& w = app.workspace;
    if (w.folder_listings.count(parent) != 0 || w.expanded_folders.count(parent) != 0)
        list_folder_async(app, parent);
    start_workspace_scan(app);
    for (DocumentId id : documents_at_path(app, m.path, app.workspace.workspace_root))
        request_disk_check(app, id);
}

void handle(App& app, LoopControl&, msg::FolderListed m) {
    if (!current(app, m.generation)) return;
    WorkspaceState& w = app.workspace;
    const std::string key = folder_key(m.folder);
    w.listings_running.erase(key);
    const bool again = w.listings_again.erase(key) != 0;
    if (m.error) {
        if (key != "." && m.error->kind == IoErrorKind::NotFound) {
            // Removed since it was listed: the folder leaves the tree quietly.
            forget_tree_folders(w, key);
            return;
        }
        app.status = m.error->display();
    } else {
        auto& listing = w.folder_listings[key];
        drop_later(app, std::exchange(listing, std::move(m.entries)));
    }
    if (again) list_folder_async(app, key);
}

void handle(App& app, LoopControl&, msg::WorkspaceScanned m) {
    if (!current(app, m.generation)) return;
    WorkspaceState& w = app.workspace;
    drop_later(app, std::exchange(w.workspace_files, std::move(m.files)));
    w.scan_running = false;
    if (std::exchange(w.scan_again, false)) start_workspace_scan(app);
    refresh_go_to_file(app);
}

void handle(App& app, LoopControl&, msg::FileOperationDone m) {
    if (!current(app, m.generation)) return;
    if (m.error) {
        app.status = std::move(*m.error);
        return;
    }
    std::visit(overloaded{
                   [&](const fileop::CreateNote& op) { open_document(app, op.path, 0); },
                   [&](const fileop::CreateFolder& op) { app.workspace.selected_entry = op.path; },
                   [&](const fileop::Rename& op) { renamed(app, op); },
                   [&](const fileop::Delete& op) { deleted(app, op); },
               },
               m.operation);
    const std::vector<std::string> expanded(app.workspace.expanded_folders.begin(),
                                            app.workspace.expanded_folders.end());
    for (const std::string& folder : expanded) list_folder_async(app, folder);
    start_workspace_scan(app);
}

void handle(App& app, LoopControl&, msg::OutsideFileResolved m) {
    using File = msg::OutsideFileResolved::File;
    const auto full_path = [](const File& f) {
        return join_path(f.location->first, f.location->second);
    };
    const auto& root = app.workspace.workspace_root;
    const auto inside = [&](const std::string& path) {
        return root && (same_folder(path, *root) || path_below(path, *root));
    };
    // The name becomes a workspace path, where "\\" would separate.
    const auto refused = [](const File& f) { return holds_backslash(f.location->second); };
    const auto outside = [&](const File& f) {
        return f.location && !refused(f) && !inside(full_path(f));
    };
    // The first file from outside decides the workspace; without one (the
    // files turned out to lie in it after all) they open where they are.
    const auto first = std::ranges::find_if(m.files, outside);
    if (first != m.files.end()) {
        if (any_dirty(app)) {
            app.status = "Save your edits before changing workspace.";
            return;
        }
        // Checked first: a folder that cannot be opened must neither cost
        // the open tabs nor open the file in the old workspace.
        auto canonical = canonical_folder(first->location->first);
        if (!canonical) {
            app.status = "Cannot open folder " + name_text(first->location->first) + ": " +
                         canonical.error();
            return;
        }
        reset_documents(app);
        if (!open_workspace(app, std::move(*canonical))) return;
    }
    bool failed = false;
    std::optional<std::string> backslash;
    std::vector<std::string> elsewhere;
    for (const File& f : m.files) {
        if (!f.location) {
            failed = true;
            continue;
        }
        if (refused(f)) {
            backslash = f.location->second;
            continue;
        }
        const std::string path = full_path(f);
        if (inside(path))
            open_document(app, path_below(path, *root).value_or(""), 0);
        else
            elsewhere.push_back(name_text(f.location->second));
    }
    if (!elsewhere.empty()) {
        std::string names;
        for (const std::string& name : elsewhere) names += (names.empty() ? "" : ", ") + name;
        app.status = "Not opened: " + names + " is in another folder";
    } else if (backslash) {
        app.status = backslash_refused(*backslash);
    } else if (failed) {
        app.status = "Cannot open this file";
    }
}

}  // namespace tsry
