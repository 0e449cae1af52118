// Saving documents and the file dialogs.
#include "ui/documents/save.h"

#include "base/name_text.h"
#include "base/overloaded.h"
#include "core/storage/workspace_path.h"
#include "platform/files/files.h"
#include "ui/app/app.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/tasks/dialog_tasks.h"
#include "ui/tasks/document_tasks.h"
#include "ui/workspace/workspace.h"

namespace tsry {

namespace {

// The document (other than self) whose file is that absolute path.
const Document* document_on_file(const App& app, DocumentId self, const std::string& path) {
    for (const auto& [id, d] : app.documents) {
        if (id == self || !d.root || !d.path) continue;
        std::string file = join_path(*d.root, *d.path);
        if (file == path) return &d;
        // A root written differently (through a link, with "./") names the
        // same file when the canonical forms agree; only worth asking the
        // file system when the names match.
        if (split_at_last_slash(file).name != split_at_last_slash(path).name) continue;
        auto canonical = canonical_path(file);
        if (canonical && *canonical == path) return &d;
    }
    return nullptr;
}

}  // namespace

void save_document(App& app, DocumentId id, SaveMode mode) {
    Document* d = find_document(app, id);
    if (!d || is_saving(*d)) return;
    if (!has_whole_text(*d)) {
        app.status = "Saving is disabled until the complete UTF-8 file has loaded.";
        return;
    }
    if (mode == SaveMode::SaveAs || !d->path) {
        d->last_edit.reset();
        run_file_dialog(app, FileDialogKind::SaveAs, id);
        return;
    }
    if (!d->storage) return;
    std::optional<Rope> expected;
    // A held disk version means the user chose to keep the edits: write anyway.
    if (d->disk_text_known && !d->disk_version) expected = d->buffer.saved_text;
    d->file_state = FileState::Saving;
    d->last_edit.reset();
    SaveJob job{app.proxy,           *d->path, d->storage,         d->buffer.text,
                std::move(expected), id,       d->load_generation, d->buffer.revision};
    spawn(app, [job = std::move(job)] { save_document_thread(job); });
}

void run_file_dialog(App& app, FileDialogKind kind, DocumentId document) {
    // Linux dialogs are separate processes: the window has no owner to
    // disable, so it ignores its input itself until the answer comes.
    ++app.modal.file_dialogs;
    FileDialogJob job{kind, document, app.proxy, app.services.file_dialog, canonical_save_path};
    spawn(app, [job = std::move(job)] { file_dialog_thread(job); });
}

bool input_waits_for_dialog(const App& app, const WindowEvent& event) {
    if (app.modal.file_dialogs == 0) return false;
    // Every event kind is named on one side: a new kind must say whether it
    // is the user's input.
    return std::visit(
        overloaded{
            [](const one_of<wev::KeyboardInput, wev::ImePreedit, wev::ImeCommit, wev::CursorMoved,
                            wev::MouseWheel, wev::MouseInput, wev::DroppedFiles> auto&) {
                return true;
            },
            [](const one_of<wev::Resized, wev::ScaleFactorChanged, wev::Moved, wev::CloseRequested,
                            wev::Focused, wev::ModifiersChanged, wev::ImeEnabled, wev::ImeDisabled,
                            wev::ThemeChanged, wev::RedrawRequested, wev::Other> auto&) {
                return false;
            },
        },
        event);
}

std::optional<std::string> canonical_save_path(std::string_view path) {
    const PathSplit split = split_at_last_slash(path);
    if (split.folder.empty() || split.name.empty()) return std::nullopt;
    auto canonical = canonical_path(std::string(split.folder));
    if (!canonical) return std::nullopt;
    return join_path(*canonical, split.name);
}

void save_as_chosen(App& app, DocumentId id, const std::string& path) {
    Document* d = find_document(app, id);
    if (d && is_saving(*d)) {
        app.status = "A save is in progress. Please retry Save as when it finishes.";
        app.modal.after_save.reset();
        return;
    }
    if (const Document* other = document_on_file(app, id, path)) {
        // Two documents on one file would overwrite each other's saves.
        app.status =
            tab_title(*other) + " is open in another tab. Close that tab to save over its file.";
        app.modal.after_save.reset();
        if (d && document_dirty(*d)) d->last_edit = now(app);
        return;
    }

    std::string root;
    std::string relative;
    const auto& workspace = app.workspace.workspace_root;
    if (workspace && path_is_within(path, *workspace) && path.size() > workspace->size()) {
        root = *workspace;
        relative =
            path.substr(workspace->ends_with('/') ? workspace->size() : workspace->size() + 1);
    } else {
        const PathSplit split = split_at_last_slash(path);
        root = split.folder.empty() ? "." : std::string(split.folder);
        relative = split.name;
    }
    // The name becomes a workspace path, where "\\" would separate: the text
    // would go to another file.
    if (holds_backslash(relative)) {
        app.status = "Cannot save " + name_text(relative) + ": the name contains a backslash";
        app.modal.after_save.reset();
        if (d && document_dirty(*d)) d->last_edit = now(app);
        return;
    }
    // The folder of the first file saved becomes the workspace.
    if (!workspace) open_workspace(app, root);

    std::shared_ptr<const StorageBackend> storage;
    if (app.workspace.workspace_storage && same_root(app.workspace.workspace_root, root)) {
        storage = app.workspace.workspace_storage;
    } else {
        storage = app.services.open_storage(root);
    }
    d = find_document(app, id);  // open_workspace may have changed the documents
    if (!d) return;
    d->path = relative;
    d->root = root;
    d->file_watch.reset();
    d->storage = std::move(storage);
    d->disk_text_known = false;
    d->load_generation += 1;
    save_document(app, id, SaveMode::Save);
    watch_document_file(app, id);
}

}  // namespace tsry
