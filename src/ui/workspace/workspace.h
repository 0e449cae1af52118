// The workspace in the shell: opening a folder with its watch, scan and
// listing, switching folders, file operations, the recent-folder list.
#pragma once

#include <optional>
#include <string>

#include "ui/messages/workspace_messages.h"

namespace tsry {

struct App;

void open_workspace(App& app, std::string folder);
// Asks about unsaved changes first.
void switch_workspace(App& app, std::string folder);
void start_workspace_scan(App& app);
void list_folder_async(App& app, std::string folder);
void file_operation_async(App& app, FileOperation operation);
// The active document's workspace-relative path, if it lies in the workspace.
std::optional<std::string> current_document_path(const App& app);
// The selected entry or the active document's path, as the status bar shows it.
std::string display_path(const App& app);

}  // namespace tsry
