// The threads behind the file dialogs and files opened from outside the
// workspace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/gui/ids.h"
#include "ui/state/app_message.h"
#include "ui/state/services.h"

namespace tsry {

struct FileDialogJob {
    FileDialogKind kind = FileDialogKind::OpenFile;
    DocumentId document{};  // the document a save-as dialog is for
    AppProxy proxy;
    // The dialog service (a copy): shows the dialog and waits for its answer,
    // a save-as answer already canonical.
    std::function<Result<std::optional<std::string>, std::string>(FileDialogKind)> show;
};

// Shows the dialog and posts FileDialogClosed with the path chosen, none
// when cancelled, or the reason it could not be shown.
void file_dialog_thread(const FileDialogJob& job);

struct ResolveOutsideJob {
    AppProxy proxy;
    std::vector<std::optional<std::string>> paths;  // absolute; none: not a file here
};

// Posts one OutsideFileResolved with each file's canonical folder and name,
// or none where it cannot be resolved.
void resolve_outside_file_thread(const ResolveOutsideJob& job);

}  // namespace tsry
