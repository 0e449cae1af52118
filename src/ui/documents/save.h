// Saving documents and the native file dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/gui/ids.h"
#include "ui/state/services.h"

namespace tsry {

struct App;

// Save writes to the document's file; SaveAs (and Save of an untitled
// document) asks for a path first.
enum class SaveMode : uint8_t { Save, SaveAs };

// Saves a document on a thread.
void save_document(App& app, DocumentId id, SaveMode mode);

// Shows a file dialog on a thread; the answer arrives as FileDialogClosed.
// Until it does, the window ignores the user's input.
void run_file_dialog(App& app, FileDialogKind kind, DocumentId document);

// The path a save dialog answer names, with its folder made canonical; none
// when it has no folder or name, or the folder cannot be resolved.
std::optional<std::string> canonical_save_path(std::string_view path);

}  // namespace tsry
