// Saving documents and the native file dialogs.
#pragma once

#include <cstdint>

#include "ui/gui/ids.h"
#include "ui/state/dialog_messages.h"

namespace tsry {

struct AppServices;
struct Document;
struct Effects;
struct ModalState;
struct Tabs;

// Save writes to the document's file; SaveAs (and Save of an untitled
// document) asks for a path first.
enum class SaveMode : uint8_t { Save, SaveAs };

// Saves a document on a thread, or asks for its file first (SaveAs, or a
// document without one); the dialog's answer is save_as_chosen's.
void save_document(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                   DocumentId id, SaveMode mode);

// Starts the save thread of a document that has its file and its whole text
// and is not saving: conditional on the disk text while that is known.
void start_save(Document& d, const AppServices& services);

// Shows a file dialog on a thread; the answer arrives as FileDialogClosed.
// Until it does, the window ignores the user's input.
void run_file_dialog(ModalState& modal, const AppServices& services, FileDialogKind kind,
                     DocumentId document);

}  // namespace tsry
