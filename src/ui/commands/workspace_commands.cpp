// Workspace file commands: new note, new folder, rename and delete open their
// dialogs once there is a workspace and a target.
#include <algorithm>

#include "base/name_text.h"
#include "ui/commands/command_families.h"
#include "ui/documents/documents.h"
#include "ui/documents/save.h"
#include "ui/overlay/overlay_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

constexpr std::string_view kNoTarget = "Click a file or folder in the tree first.";

// A dialog filled by its opener: the query preset, the caret at its end, no
// rows and no refresh.
void open_dialog(ModalState& modal, OverlayKind kind, std::string query) {
    modal.overlay = fresh_overlay(std::move(kind), std::move(query));
    modal.overlay->select_all = false;
}

// Kind is NewNote or NewFolder, made with the folder the dialog starts in.
template <class Kind>
void new_entry(const WorkspaceState& workspace, ModalState& modal, const AppServices& services,
               Effects& fx) {
    if (!workspace.workspace_root) {
        set_status(fx, "Choose a folder to keep your notes in first.");
        run_file_dialog(modal, services, FileDialogKind::ChooseFolder, DocumentId{});
        return;
    }
    std::string folder = prefill_folder(workspace);
    std::string shown = shown_folder(folder);
    open_dialog(modal, Kind{std::move(folder)}, std::move(shown));
}

}  // namespace

void cmd_create_file(const WorkspaceState& workspace, ModalState& modal,
                     const AppServices& services, Effects& fx) {
    new_entry<ov::NewNote>(workspace, modal, services, fx);
}

void cmd_create_folder(const WorkspaceState& workspace, ModalState& modal,
                       const AppServices& services, Effects& fx) {
    new_entry<ov::NewFolder>(workspace, modal, services, fx);
}

void cmd_rename_file(const Tabs& tabs, const WorkspaceState& workspace, ModalState& modal,
                     Effects& fx) {
    std::optional<std::string> target = current_document_path(tabs, workspace);
    if (!target) {
        set_status(fx, std::string(kNoTarget));
        return;
    }
    // The field holds text; the dialog keeps the bytes of the entry it renames.
    std::string query = name_text(*target);
    std::replace(query.begin(), query.end(), '\\', '/');
    open_dialog(modal, ov::RenameEntry{*target}, std::move(query));
}

void cmd_delete_file(const Tabs& tabs, const WorkspaceState& workspace, ModalState& modal,
                     Effects& fx) {
    std::optional<std::string> target = current_document_path(tabs, workspace);
    if (!target) {
        set_status(fx, std::string(kNoTarget));
        return;
    }
    if (dirty_document_under(tabs, workspace.workspace_root, *target)) {
        set_status(fx, "Save or close your edits before deleting this file or folder.");
        return;
    }
    open_dialog(modal, ov::DeleteEntry{*target}, {});
}

}  // namespace tsry
