// Saving documents and the native file dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/workspace_path.h"
#include "ui/gui/ids.h"
#include "ui/state/dialog_messages.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ModalState;
struct Tabs;

// Save writes to the document's file; SaveAs (and Save of an untitled
// document) asks for a path first.
enum class SaveMode : uint8_t { Save, SaveAs };

// Saves a document on a thread.
void save_document(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                   DocumentId id, SaveMode mode);

// Shows a file dialog on a thread; the answer arrives as FileDialogClosed.
// Until it does, the window ignores the user's input.
void run_file_dialog(ModalState& modal, const AppServices& services, FileDialogKind kind,
                     DocumentId document);

// An absolute path a dialog answered, cut into its folder and its last name
// by the system's separators ("/" on Linux; "\" or "/" on Windows, whose
// dialogs answer "C:\notes\a.md"). The folder is "" when there is none.
PathSplit split_chosen_path(std::string_view path);

// The path a save dialog answer names, with its folder made canonical; none
// when it has no folder or name, or the folder cannot be resolved.
std::optional<std::string> canonical_save_path(std::string_view path);

}  // namespace tsry
