// Saving under the name a save-as dialog chose.
#include "ui/workspace/save_as.h"

#include "base/name_text.h"
#include "core/storage/workspace_path.h"
#include "platform/files/file_place.h"
#include "platform/files/files.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/documents/save.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/workspace/workspace.h"

namespace tsry {

namespace {

// The document (other than self) whose file is that canonical path.
const Document* document_on_file(const Tabs& tabs, DocumentId self, const std::string& path,
                                 std::string_view name) {
    for (const auto& [id, d] : tabs.documents) {
        if (id == self || !d.root || !d.path) continue;
        std::string file = join_path(*d.root, *d.path);
        if (file == path) return &d;
        // A root written differently (through a link, with "./") names the
        // same file when the canonical forms agree; only worth asking the
        // file system when the names match.
        if (split_at_last_slash(*d.path).name != name) continue;
        auto canonical = canonical_path(file);
        if (canonical && *canonical == path) return &d;
    }
    return nullptr;
}

}  // namespace

void save_as_chosen(ShellContext& c, DocumentId id, const std::string& path) {
    // Looked up once: nothing below adds or drops documents.
    Document* d = find_document(c.tabs, id);
    // Whatever waited for this save (a close, the exit) does not go on after
    // a refusal; autosave takes up the edits again.
    const auto refuse = [&](std::string status) {
        set_status(c.fx, std::move(status));
        c.modal.after_save.reset();
        if (d && document_dirty(*d)) d->last_edit = now(c.services);
    };
    if (d && is_saving(*d)) {
        set_status(c.fx, "A save is in progress. Please retry Save as when it finishes.");
        c.modal.after_save.reset();
        return;
    }
    // The dialog answers an absolute path; a bare name is taken as one in
    // the current folder.
    const auto place = split_file_path(path).value_or(std::make_pair(std::string("."), path));
    if (const Document* other = document_on_file(c.tabs, id, path, place.second)) {
        // Two documents on one file would overwrite each other's saves.
        return refuse(tab_title(*other) +
                      " is open in another tab. Close that tab to save over its file.");
    }

    // The path is canonical, as the workspace root is: one inside the
    // workspace is found so whichever way the user typed it, and shares the
    // workspace's storage, so the tree opens it in this tab.
    const auto& workspace = c.workspace.workspace_root;
    const auto below =
        workspace ? relative_path_below(path, *workspace) : std::optional<std::string>();
    const bool in_workspace = below && !below->empty();
    const std::string root = in_workspace ? *workspace : place.first;
    const std::string relative = in_workspace ? *below : place.second;
    // The name becomes a workspace path, where "\\" would separate: the text
    // would go to another file.
    if (holds_backslash(relative))
        return refuse("Cannot save " + name_text(relative) + ": the name contains a backslash");
    // The folder of the first file saved becomes the workspace.
    if (!workspace) open_workspace(c.workspace, c.modal, c.services, c.fx, root);

    if (!d) return;
    const bool shares_workspace =
        c.workspace.workspace_storage && same_root(c.workspace.workspace_root, root);
    d->path = relative;
    d->root = root;
    d->file_watch.reset();
    d->storage = shares_workspace ? c.workspace.workspace_storage : c.services.open_storage(root);
    d->disk_text_known = false;
    d->load_generation += 1;
    // Unconditionally: nothing is known of the new file's text. The document
    // has its whole text (save as is refused before the dialog otherwise,
    // and a document never goes back to loading).
    start_save(*d, c.services);
    watch_document_file(*d, c.workspace, c.services);
}

}  // namespace tsry
