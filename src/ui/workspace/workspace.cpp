// The workspace in the shell.
#include "ui/workspace/workspace.h"

#include <algorithm>

#include "base/name_text.h"
#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "platform/files/shown_path.h"
#include "ui/documents/documents.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/tabs.h"
#include "ui/tasks/workspace_tasks.h"

namespace tsry {

namespace {

// Each spawned task gets its own copy of the proxy, the storage and the generation current at
// spawn time. open_workspace raises the generation before it spawns anything, so tasks for the new
// folder carry the new number.
WorkspaceJob job_of(const WorkspaceState& w, const AppServices& services) {
    return WorkspaceJob{services.proxy, w.workspace_storage, w.workspace_generation};
}

// Any entry naming the same folder is dropped first, so the folder appears once, at the front.
// With ten entries and the folder fifth, it moves to the front and the count stays ten. With a new
// folder the list grows to eleven, and the resize drops the oldest.
void add_recent_folder(std::vector<std::string>& recent, const std::string& folder) {
    std::erase_if(recent, [&](const std::string& r) { return same_path(r, folder); });
    recent.insert(recent.begin(), folder);
    if (recent.size() > kRecentFolders) recent.resize(kRecentFolders);
}

// Overlays that name a path of the old workspace: confirming one after the
// switch would act on the same relative path in the new folder. The
// unsaved-changes dialogs stay, with the step they wait to finish.
bool names_workspace_path(const OverlayKind& kind) {
    // std::visit needs a matching lambda for every OverlayKind alternative, so a new overlay kind
    // compiles only once it is placed in one of the two lists.
    return std::visit(
        overloaded{
            [](const one_of<ov::DeleteEntry, ov::RenameEntry, ov::NewNote, ov::NewFolder,
                            ov::GoToFile, ov::SearchWorkspace> auto&) { return true; },
            [](const one_of<ov::CommandPalette, ov::JumpToHeading, ov::GoToLine, ov::HeadingLevel,
                            ov::FindInFile, ov::FindReplace, ov::OpenRecent, ov::SettingsPage,
                            ov::KeyboardShortcuts, ov::ChooseFont, ov::ChangeShortcut,
                            ov::UnsavedClose, ov::UnsavedExit, ov::UnsavedSwitch> auto&) {
                return false;
            },
        },
        kind);
}

// A rename cleans both its source and its target. The other operations clean their single path.
void clean_paths(FileOperation& operation) {
    auto clean = [](std::string& p) { p = clean_relative_path(parse_relative_path(p)); };
    std::visit(overloaded{
                   [&](fileop::CreateNote& op) { clean(op.path); },
                   [&](fileop::CreateFolder& op) { clean(op.path); },
                   [&](fileop::Rename& op) {
                       clean(op.from);
                       clean(op.to);
                   },
                   [&](fileop::Delete& op) { clean(op.path); },
               },
               operation);
}

// The path a rename or delete takes away, none for the creates.
std::optional<std::string> removed_path(const FileOperation& operation) {
    return std::visit(
        overloaded{
            [](const one_of<fileop::CreateNote, fileop::CreateFolder> auto&)
                -> std::optional<std::string> { return std::nullopt; },
            [](const fileop::Rename& r) -> std::optional<std::string> { return r.from; },
            [](const fileop::Delete& d) -> std::optional<std::string> { return d.path; },
        },
        operation);
}

// A document at or under the path whose save or load is under way: a rename
// would let the save recreate the old name, a delete would lose it.
bool busy_document_under(const Tabs& tabs, const WorkspaceState& w, std::string_view path) {
    // Only documents of the workspace root count. A document under another root with the same
    // relative path does not block the operation.
    return std::any_of(tabs.documents.begin(), tabs.documents.end(), [&](const auto& entry) {
        const Document& d = entry.second;
        return same_root(d.root, w.workspace_root) && d.path && path_at_or_under(*d.path, path) &&
               (is_saving(d) || is_loading(d));
    });
}

}  // namespace

// One spelling per folder, so that "lies under the root" and root equality
// hold for every way of naming the same folder.
Result<std::string, std::string> canonical_folder(const std::string& folder) {
    // Errors from canonical_path and file_info come back as their display text. An existing file
    // that is not a directory gives "Not a folder".
    auto canonical = canonical_path(folder);
    if (!canonical) return Err(canonical.error().display());
    auto info = file_info(*canonical);
    if (!info) return Err(info.error().display());
    if (!info->is_dir) return Err(std::string("Not a folder"));
    return *canonical;
}

// Cleaning can leave nothing, as for "" or "./.". That case becomes ".", so the root has exactly
// one key.
std::string folder_key(std::string_view folder) {
    std::string key = clean_relative_path(parse_relative_path(folder));
    return key.empty() ? "." : key;
}

// The last name is dropped: "notes/a.md" gives "notes", while "a.md" and "" clean to empty and
// give ".".
std::string parent_folder(std::string_view path) {
    RelativePath p = parse_relative_path(path);
    if (!p.names.empty()) p.names.pop_back();
    std::string parent = clean_relative_path(p);
    return parent.empty() ? "." : parent;
}

bool open_workspace(WorkspaceState& w, ModalState& modal, const AppServices& services, Effects& fx,
                    std::string folder) {
    // On failure nothing in the workspace state changes. Only a status text and a redraw are
    // requested.
    auto canonical = canonical_folder(folder);
    if (!canonical) {
        set_status(fx, "Cannot open folder " + shown_path(folder) + ": " + canonical.error());
        fx.redraw = true;
        return false;
    }
    folder = std::move(*canonical);
    // The recent list stores the canonical spelling, so two spellings of one folder share a single
    // entry.
    add_recent_folder(w.recent_folders, folder);
    fx.session = true;

    // The generation is raised before the new storage is set and before any task is spawned, so
    // every job built below carries the new number.
    w.workspace_generation += 1;
    w.workspace_root = folder;
    w.workspace_storage = services.open_storage(folder);
    w.workspace_watch.reset();
    w.folder_listings.clear();
    w.workspace_files = std::make_shared<const std::vector<std::string>>();
    w.expanded_folders = {"."};
    w.scan_running = w.scan_again = false;
    w.listings_running.clear();
    w.listings_again.clear();
    w.tree_scroll = 0;
    // A selection of the old tree would make rename and delete act on the
    // same relative path here, a different file; the outline state belongs
    // to the old documents.
    w.selected_entry.reset();
    w.outline_scroll = 0;
    w.collapsed_headings.clear();
    // Overlays that do not name a workspace path stay open, as names_workspace_path decides.
    if (modal.overlay && names_workspace_path(modal.overlay->kind)) modal.overlay.reset();

    // This must come after the storage is set: list_folder_async and start_workspace_scan return
    // at once without one. The root listing, the scan and the watch thread are all started for the
    // new folder.
    list_folder_async(w, services, ".");
    start_workspace_scan(w, services);
    spawn(services, [job = job_of(w, services)] { watch_workspace_thread(job); });
    fx.redraw = true;
    return true;
}

void switch_workspace(ShellContext& c, std::string folder) {
    // With unsaved changes only the UnsavedSwitch overlay is shown, holding the folder. The tabs
    // and the workspace stay as they are.
    if (any_dirty(c.tabs)) {
        c.modal.overlay = fresh_overlay(ov::UnsavedSwitch{std::move(folder)});
        c.fx.redraw = true;
        return;
    }
    // A folder that cannot be opened must not cost the open tabs.
    auto canonical = canonical_folder(folder);
    if (!canonical) {
        set_status(c.fx, "Cannot open folder " + shown_path(folder) + ": " + canonical.error());
        c.fx.redraw = true;
        return;
    }
    // Documents are reset only after the folder proved canonical. open_workspace then receives the
    // already-canonical path.
    reset_documents(c.tabs, c.services, c.fx);
    open_workspace(c.workspace, c.modal, c.services, c.fx, std::move(*canonical));
}

void start_workspace_scan(WorkspaceState& w, const AppServices& services) {
    // Without a workspace there is nothing to scan. Requests made while a scan runs collapse into
    // one flag, so three requests during a scan queue just one more.
    if (!w.workspace_storage) return;
    if (w.scan_running) {
        w.scan_again = true;
        return;
    }
    w.scan_running = true;
    spawn(services, [job = job_of(w, services)] { scan_workspace_thread(job); });
}

void list_folder_async(WorkspaceState& w, const AppServices& services, std::string folder) {
    if (!w.workspace_storage) return;
    // Keying by folder_key makes "notes", "./notes" and "notes/" one entry. listings_again is a
    // set, so repeated requests for a folder being listed queue one relisting.
    std::string key = folder_key(folder);
    if (w.listings_running.count(key) != 0) {
        w.listings_again.insert(std::move(key));
        return;
    }
    w.listings_running.insert(key);
    spawn(services,
          [job = job_of(w, services), key = std::move(key)] { list_folder_thread(job, key); });
}

void file_operation_async(const Tabs& tabs, const WorkspaceState& w, const AppServices& services,
                          Effects& fx, FileOperation operation) {
    // No thread is spawned without a workspace. Only the status text tells the user why.
    if (!w.workspace_storage) {
        set_status(fx, "Open a workspace folder first.");
        return;
    }
    // Later comparisons go by components; "./b.md" must not survive as typed.
    clean_paths(operation);
    // Only a rename or delete removes a path, so only those are checked against busy documents.
    // Creates go straight to the thread.
    if (auto removed = removed_path(operation); removed && busy_document_under(tabs, w, *removed)) {
        set_status(fx, "A file there is being saved or loaded. Try again in a moment.");
        return;
    }
    spawn(services, [job = job_of(w, services), operation = std::move(operation)] {
        file_operation_thread(job, operation);
    });
}

std::optional<std::string> current_document_path(const Tabs& tabs, const WorkspaceState& w) {
    // A selected tree entry wins over the active document. A document from another root gives
    // none, and a document without a path returns its empty path as it is.
    if (w.selected_entry) return *w.selected_entry;
    const Document* d = active_document(tabs);
    if (d && same_root(d->root, w.workspace_root)) return d->path;
    return std::nullopt;
}

std::string prefill_folder(const WorkspaceState& w) {
    const auto& selected = w.selected_entry;
    if (!selected) return {};
    std::optional<std::string> folder = *selected;
    // The selection is looked up in the listings. A listed file is replaced by its parent, while a
    // listed folder, or a selection found in no listing, is kept as the folder. For example,
    // "notes/a.md" listed as a file gives "notes", then "notes/".
    for (const auto& [listed, entries] : w.folder_listings) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const FolderEntry& e) { return same_path(e.path, *selected); });
        if (it == entries.end()) continue;
        if (!it->is_dir) {
            RelativePath p = parse_relative_path(*selected);
            if (!p.names.empty()) p.names.pop_back();
            folder = clean_relative_path(p);
        }
        break;
    }
    // A file at the top level leaves an empty parent, and a selection naming the root gives none.
    // Both leave the field empty.
    if (!folder || folder->empty() || names_root(*folder)) return {};
    if (!folder->ends_with('/')) folder->push_back('/');
    return *folder;
}

std::string shown_folder(std::string_view folder) {
    std::string text = name_text(folder);
    // Backslashes become '/', so "a\b" is shown as "a/b".
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string display_path(const WorkspaceState& w) {
    return shown_folder(prefill_folder(w));
}

}  // namespace tsry
