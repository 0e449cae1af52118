// Messages that answer the user's requests: a closed file dialog, overlay
// search results, a finished replace-all. (Status comes from the
// configuration messages.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/buffer/rope.h"
#include "ui/gui/ids.h"
#include "ui/state/overlay.h"

namespace tsry {

// The three native file dialogs.
enum class FileDialogKind : uint8_t { ChooseFolder, OpenFile, SaveAs };

}  // namespace tsry

namespace tsry::msg {

struct FileDialogClosed {
    FileDialogKind kind = FileDialogKind::OpenFile;
    DocumentId document{};             // the document a save-as dialog is for
    std::optional<std::string> path;   // absolute path chosen; none when cancelled
    std::optional<std::string> error;  // why the dialog could not be shown at all
};

struct SearchResults {
    std::vector<OverlayEntry> items;
    uint64_t generation = 0;  // the search generation the search started with
};

struct ReplaceAllDone {
    std::optional<Rope> text;  // the whole new text; none when nothing matched
    DocumentId document{};
    uint64_t load_generation = 0;
    uint64_t revision = 0;
};

}  // namespace tsry::msg
