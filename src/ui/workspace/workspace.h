// The workspace in the shell: opening a folder with its watch, scan and
// listing, switching folders, file operations, the recent-folder list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "ui/state/shell_context.h"
#include "ui/state/workspace_messages.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ModalState;
struct Tabs;
struct WorkspaceState;

// The recent-folder list holds at most this many folders.
inline constexpr size_t kRecentFolders = 10;

// Opens the folder as the workspace (made canonical first; a folder that
// cannot be is refused with a status text): new generation, storage and
// watch, an empty tree with only the root expanded, its first listing and
// scan. Documents and the pane layout are left alone; the tree selection,
// the outline state and any overlay that names a workspace path are dropped.
// True when the folder is the workspace afterwards.
bool open_workspace(WorkspaceState& workspace, ModalState& modal, const AppServices& services,
                    Effects& fx, std::string folder);
// Asks about unsaved changes first; otherwise resets the documents and
// opens the folder.
void switch_workspace(ShellContext& c, std::string folder);
// Scans the workspace for its Markdown files; while a scan runs, one more
// is queued behind it instead.
void start_workspace_scan(WorkspaceState& workspace, const AppServices& services);
// Lists one tree folder; while it is being listed, one more listing is
// queued behind it instead.
void list_folder_async(WorkspaceState& workspace, const AppServices& services, std::string folder);
// Runs a create, rename, move or delete on a thread, its paths cleaned.
void file_operation_async(const Tabs& tabs, const WorkspaceState& workspace,
                          const AppServices& services, Effects& fx, FileOperation operation);
// What rename and delete act on: the selected tree entry, else the active
// document's path when it belongs to the workspace.
std::optional<std::string> current_document_path(const Tabs& tabs, const WorkspaceState& workspace);
// The folder the new-note and new-folder dialogs start in, as on disk: the
// selected folder, or the selected file's folder, with a trailing "/";
// empty without a selection or at the top level.
std::string prefill_folder(const WorkspaceState& workspace);
// A folder path as the dialogs' field shows it: text, with "/" between names.
std::string shown_folder(std::string_view folder);
// The field's preset: the prefill folder as shown.
std::string display_path(const WorkspaceState& workspace);

// The folder as the workspace names it: links resolved, no "." components
// or trailing separator; or why it cannot be a workspace.
Result<std::string, std::string> canonical_folder(const std::string& folder);

// The tree's key for a folder: its plain names joined by "/", "." for the
// root (also for "" and "./.").
std::string folder_key(std::string_view folder);

// The folder that holds a workspace path ("." at the top level).
std::string parent_folder(std::string_view path);

}  // namespace tsry
