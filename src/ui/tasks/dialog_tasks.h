// The threads behind the file dialogs and files opened from outside the
// workspace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // The dialog service (a copy): shows the dialog and waits for its answer.
    std::function<Result<std::optional<std::string>, std::string>(FileDialogKind)> show;
    // Makes a save-as answer canonical (its folder resolved); none when that
    // fails. Passed in: the rule is the documents' own.
    std::optional<std::string> (*canonical_save_path)(std::string_view path) = nullptr;
};

// Shows the dialog and posts FileDialogClosed with the path chosen (for save
// as made canonical; none when that fails), none when cancelled, or the
// reason it could not be shown.
void file_dialog_thread(const FileDialogJob& job);

struct ResolveOutsideJob {
    AppProxy proxy;
    std::vector<std::optional<std::string>> paths;  // absolute; none: not a file here
    // A file's canonical folder and name, or none. Passed in: the rule is
    // the documents' own.
    std::optional<std::pair<std::string, std::string>> (*resolve)(std::string_view path) = nullptr;
};

// Posts one OutsideFileResolved with each file's folder and name, or none.
void resolve_outside_file_thread(const ResolveOutsideJob& job);

}  // namespace tsry
