// Saving under the name a save-as dialog chose.
#include "ui/workspace/save_as.h"

#include "base/name_text.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/workspace/workspace.h"

namespace tsry {

namespace {

// The document (other than self) whose file is that absolute path.
const Document* document_on_file(const Tabs& tabs, DocumentId self, const std::string& path) {
    for (const auto& [id, d] : tabs.documents) {
        if (id == self || !d.root || !d.path) continue;
        std::string file = join_path(*d.root, *d.path);
        if (file == path) return &d;
        // A root written differently (through a link, with "./") names the
        // same file when the canonical forms agree; only worth asking the
        // file system when the names match.
        if (split_chosen_path(file).name != split_chosen_path(path).name) continue;
        auto canonical = canonical_path(file);
        if (canonical && *canonical == path) return &d;
    }
    return nullptr;
}

}  // namespace

void save_as_chosen(ShellContext& c, DocumentId id, const std::string& path) {
    Document* d = find_document(c.tabs, id);
    if (d && is_saving(*d)) {
        set_status(c.fx, "A save is in progress. Please retry Save as when it finishes.");
        c.modal.after_save.reset();
        return;
    }
    if (const Document* other = document_on_file(c.tabs, id, path)) {
        // Two documents on one file would overwrite each other's saves.
        set_status(c.fx, tab_title(*other) +
                             " is open in another tab. Close that tab to save over its file.");
        c.modal.after_save.reset();
        if (d && document_dirty(*d)) d->last_edit = now(c.services);
        return;
    }

    std::string root;
    std::string relative;
    const auto& workspace = c.workspace.workspace_root;
    const auto below =
        workspace ? relative_path_below(path, *workspace) : std::optional<std::string>();
    if (below && !below->empty()) {
        root = *workspace;
        relative = *below;
    } else {
        const PathSplit split = split_chosen_path(path);
        root = split.folder.empty() ? "." : std::string(split.folder);
        relative = split.name;
    }
    // The name becomes a workspace path, where "\\" would separate: the text
    // would go to another file.
    if (holds_backslash(relative)) {
        set_status(c.fx, "Cannot save " + name_text(relative) + ": the name contains a backslash");
        c.modal.after_save.reset();
        if (d && document_dirty(*d)) d->last_edit = now(c.services);
        return;
    }
    // The folder of the first file saved becomes the workspace.
    if (!workspace) open_workspace(c.workspace, c.modal, c.services, c.fx, root);

    std::shared_ptr<const StorageBackend> storage;
    if (c.workspace.workspace_storage && same_root(c.workspace.workspace_root, root)) {
        storage = c.workspace.workspace_storage;
    } else {
        storage = c.services.open_storage(root);
    }
    d = find_document(c.tabs, id);  // open_workspace may have changed the documents
    if (!d) return;
    d->path = relative;
    d->root = root;
    d->file_watch.reset();
    d->storage = std::move(storage);
    d->disk_text_known = false;
    d->load_generation += 1;
    save_document(c.tabs, c.modal, c.services, c.fx, id, SaveMode::Save);
    watch_document_file(c.tabs, c.workspace, c.services, id);
}

}  // namespace tsry
