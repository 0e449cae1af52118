#include "ui/messages/workspace_handlers.h"

#include <algorithm>
#include <set>

#include "base/name_text.h"
#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "core/workspace/change_reach.h"
#include "platform/files/files.h"
#include "platform/files/shown_path.h"
#include "ui/documents/disk_check.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/state/app.h"
#include "ui/state/drop.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"
#include "ui/workspace/workspace_tree.h"

namespace tsry {

namespace {

bool current(const WorkspaceState& w, uint64_t generation) {
    return generation == w.workspace_generation;
}

// Go to file lists from the file list that just changed. Its rows come
// back from a search thread, so the highlighted path is kept until they
// arrive and selected again then: Enter still opens that file.
void refresh_go_to_file(ShellContext& c) {
    const auto& overlay = c.modal.overlay;
    if (!overlay || !is_kind<ov::GoToFile>(overlay->kind)) return;
    refresh_overlay_keeping_selection(c);
}

void renamed(Tabs& tabs, WorkspaceState& w, const fileop::Rename& op) {
    const RelativePath from = parse_relative_path(op.from);
    for (auto& [id, d] : tabs.documents) {
        if (!d.path || !same_root(d.root, w.workspace_root)) continue;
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
    move_tree_folders(w, op.from, op.to);
    w.selected_entry = op.to;
}

void deleted(ShellContext& c, const fileop::Delete& op) {
    for (DocumentId id : documents_under_path(c.tabs, c.workspace.workspace_root, op.path)) {
        Document* d = find_document(c.tabs, id);
        if (!d) continue;
        if (document_dirty(*d)) {
            // Typed while the delete ran: the text stays open, and a save
            // writes the file again.
            d->disk_text_known = false;
            continue;
        }
        close_document(c.tabs, c.modal, c.services, c.fx, id, CloseMode::Discard);
    }
    forget_tree_folders(c.workspace, op.path);
    c.workspace.selected_entry.reset();
}

// The watch lost changes: every listed folder, the scan and every open
// document of the workspace are looked at again.
void look_again(Tabs& tabs, WorkspaceState& w, const AppServices& services) {
    std::set<std::string> folders(w.expanded_folders);
    for (const auto& [folder, entries] : w.folder_listings) folders.insert(folder);
    for (const std::string& folder : folders) list_folder_async(w, services, folder);
    start_workspace_scan(w, services);
    for (const auto& [id, d] : tabs.documents)
        if (d.path && same_root(d.root, w.workspace_root)) request_disk_check(tabs, services, id);
}

// Names as a sentence lists them: "a.md", "a.md and b.md", "a.md, b.md
// and c.md".
std::string name_list(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

void handle(WorkspaceState& w, msg::WorkspaceWatchStarted m) {
    // A stale watcher ends as m is dropped.
    if (!current(w, m.generation)) return;
    w.workspace_watch = std::move(m.watcher);
}

void handle(Tabs& tabs, WorkspaceState& w, const AppServices& services, msg::WorkspaceChanged m) {
    if (!current(w, m.generation)) return;
    if (m.kind == WatchChange::Kind::Missed) {
        look_again(tabs, w, services);
        return;
    }
    // Only folders the tree shows or has shown need their rows again; the
    // others are listed when they are opened. A save's own temporary file and
    // rename change neither the rows nor the scan.
    const WatchChange change{m.kind, m.path};
    const std::string parent = parent_folder(m.path);
    const auto listing = w.folder_listings.find(parent);
    const bool shown = listing != w.folder_listings.end() || w.expanded_folders.count(parent) != 0;
    if (shown &&
        (listing == w.folder_listings.end() ||
         change_reaches_listing(change, listing->second, w.listings_running.count(parent) != 0)))
        list_folder_async(w, services, parent);
    if (!w.workspace_files || change_reaches_scan(change, *w.workspace_files, w.scan_running))
        start_workspace_scan(w, services);
    for (DocumentId id : documents_at_path(tabs, m.path, w.workspace_root))
        request_disk_check(tabs, services, id);
}

void handle(WorkspaceState& w, const AppServices& services, Effects& fx, msg::FolderListed m) {
    if (!current(w, m.generation)) return;
    const std::string key = folder_key(m.folder);
    w.listings_running.erase(key);
    const bool again = w.listings_again.erase(key) != 0;
    if (m.error) {
        if (key != "." && m.error->kind == IoErrorKind::NotFound) {
            // Removed since it was listed: the folder leaves the tree quietly.
            forget_tree_folders(w, key);
            return;
        }
        set_status(fx, m.error->display());
    } else {
        auto& listing = w.folder_listings[key];
        drop_later(services, std::exchange(listing, std::move(m.entries)));
    }
    if (again) list_folder_async(w, services, key);
}

void handle(ShellContext& c, msg::WorkspaceScanned m) {
    WorkspaceState& w = c.workspace;
    if (!current(w, m.generation)) return;
    drop_later(c.services, std::exchange(w.workspace_files, std::move(m.files)));
    w.scan_running = false;
    if (w.scan_again) {
        w.scan_again = false;
        start_workspace_scan(w, c.services);
    }
    refresh_go_to_file(c);
}

void handle(ShellContext& c, msg::FileOperationDone m) {
    WorkspaceState& w = c.workspace;
    if (!current(w, m.generation)) return;
    if (m.error) {
        set_status(c.fx, std::move(*m.error));
        return;
    }
    std::visit(overloaded{
                   [&](const fileop::CreateNote& op) {
                       open_document(c.tabs, w, c.services, c.fx, op.path, 0);
                   },
                   [&](const fileop::CreateFolder& op) { w.selected_entry = op.path; },
                   [&](const fileop::Rename& op) { renamed(c.tabs, w, op); },
                   [&](const fileop::Delete& op) { deleted(c, op); },
               },
               m.operation);
    const std::vector<std::string> expanded(w.expanded_folders.begin(), w.expanded_folders.end());
    for (const std::string& folder : expanded) list_folder_async(w, c.services, folder);
    start_workspace_scan(w, c.services);
}

void handle(ShellContext& c, msg::OutsideFileResolved m) {
    using File = msg::OutsideFileResolved::File;
    const auto full_path = [](const File& f) {
        return join_path(f.location->first, f.location->second);
    };
    const auto& root = c.workspace.workspace_root;
    // Both canonical, compared as the file system compares names.
    const auto below_root = [&](const std::string& path) {
        return root ? relative_path_below(path, *root) : std::nullopt;
    };
    const auto inside = [&](const std::string& path) { return below_root(path).has_value(); };
    // The name becomes a workspace path, where "\\" would separate.
    const auto refused = [](const File& f) { return holds_backslash(f.location->second); };
    const auto outside = [&](const File& f) {
        return f.location && !refused(f) && !inside(full_path(f));
    };
    // The first file from outside decides the workspace; without one (the
    // files turned out to lie in it after all) they open where they are.
    const auto first = std::ranges::find_if(m.files, outside);
    if (first != m.files.end()) {
        if (any_dirty(c.tabs)) {
            // The workspace stays; its own files of the drop still open.
            for (const File& f : m.files) {
                if (f.location && !refused(f) && inside(full_path(f)))
                    open_document(c.tabs, c.workspace, c.services, c.fx,
                                  below_root(full_path(f)).value_or(""), 0);
            }
            set_status(c.fx, "Save your edits before changing workspace.");
            return;
        }
        // Checked first: a folder that cannot be opened must neither cost
        // the open tabs nor open the file in the old workspace.
        auto canonical = canonical_folder(first->location->first);
        if (!canonical) {
            set_status(c.fx, "Cannot open folder " + shown_path(first->location->first) + ": " +
                                 canonical.error());
            return;
        }
        reset_documents(c.tabs, c.services, c.fx);
        if (!open_workspace(c.workspace, c.modal, c.services, c.fx, std::move(*canonical))) return;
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
            open_document(c.tabs, c.workspace, c.services, c.fx, below_root(path).value_or(""), 0);
        else
            elsewhere.push_back(name_text(f.location->second));
    }
    if (!elsewhere.empty()) {
        set_status(c.fx, "Not opened: " + name_list(elsewhere) +
                             (elsewhere.size() == 1 ? " is" : " are") + " in another folder");
    } else if (backslash) {
        set_status(c.fx, backslash_refused(*backslash));
    } else if (failed) {
        set_status(c.fx, "Cannot open this file");
    }
}

}  // namespace tsry
