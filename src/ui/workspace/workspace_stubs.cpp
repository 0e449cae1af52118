// Not built yet: the workspace in the shell.
#include "ui/app/app.h"
#include "ui/workspace/workspace.h"

namespace tsry {

void open_workspace(App&, std::string) {}
void switch_workspace(App&, std::string) {}
void start_workspace_scan(App&) {}
void list_folder_async(App&, std::string) {}
void file_operation_async(App&, FileOperation) {}
std::optional<std::string> current_document_path(const App&) {
    return std::nullopt;
}
std::string display_path(const App&) {
    return {};
}

}  // namespace tsry
