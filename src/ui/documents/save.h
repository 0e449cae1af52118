// Saving documents and the native file dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"
#include "ui/app/services.h"
#include "ui/gui/ids.h"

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

// True for the user's input to the window (keys, IME text, pointer, drops)
// while a file dialog is open: the dialog is modal, the window only paints.
bool input_waits_for_dialog(const App& app, const WindowEvent& event);

// The path a save dialog answer names, with its folder made canonical; none
// when it has no folder or name, or the folder cannot be resolved.
std::optional<std::string> canonical_save_path(std::string_view path);

// Gives the document the file chosen in its save-as dialog (an absolute,
// canonical path) and saves it there. Refused while the document's save
// runs, and when another open document already is that file.
void save_as_chosen(App& app, DocumentId id, const std::string& path);

}  // namespace tsry
