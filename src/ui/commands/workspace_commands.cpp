// Workspace file commands: new note, new folder, rename and delete open their
// dialogs once there is a workspace and a target.
#include <algorithm>

#include "base/name_text.h"
#include "ui/commands/command_families.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

constexpr std::string_view kNoTarget = "Click a file or folder in the tree first.";

// A dialog filled by its opener: the query preset, the caret at its end, no
// rows and no refresh.
void open_dialog(App& app, OverlayKind kind, std::string query) {
    app.modal.overlay = fresh_overlay(std::move(kind), std::move(query));
    app.modal.overlay->select_all = false;
}

// Kind is NewNote or NewFolder, made with the folder the dialog starts in.
template <class Kind>
void new_entry(App& app) {
    if (!app.workspace.workspace_root) {
        app.status = "Choose a folder to keep your notes in first.";
        run_file_dialog(app, FileDialogKind::ChooseFolder, DocumentId{});
        return;
    }
    std::string folder = prefill_folder(app);
    std::string shown = shown_folder(folder);
    open_dialog(app, Kind{std::move(folder)}, std::move(shown));
}

}  // namespace

void cmd_create_file(App& app, const CommandCall&) {
    new_entry<ov::NewNote>(app);
}

void cmd_create_folder(App& app, const CommandCall&) {
    new_entry<ov::NewFolder>(app);
}

void cmd_rename_file(App& app, const CommandCall&) {
    std::optional<std::string> target = current_document_path(app);
    if (!target) {
        app.status = kNoTarget;
        return;
    }
    // The field holds text; the dialog keeps the bytes of the entry it renames.
    std::string query = name_text(*target);
    std::replace(query.begin(), query.end(), '\\', '/');
    open_dialog(app, ov::RenameEntry{*target}, std::move(query));
}

void cmd_delete_file(App& app, const CommandCall&) {
    std::optional<std::string> target = current_document_path(app);
    if (!target) {
        app.status = kNoTarget;
        return;
    }
    if (dirty_document_under(app, app.workspace.workspace_root, *target)) {
        app.status = "Save or close your edits before deleting this file or folder.";
        return;
    }
    open_dialog(app, ov::DeleteEntry{*target}, {});
}

}  // namespace tsry
