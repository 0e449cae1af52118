// Not built yet: saving documents and the file dialogs.
#include "ui/app/app.h"
#include "ui/documents/save.h"

namespace tsry {

void save_document(App&, uint64_t, bool) {}
void run_file_dialog(App&, FileDialogKind, uint64_t) {}
std::optional<std::string> canonical_save_path(std::string_view) {
    return std::nullopt;
}

}  // namespace tsry
