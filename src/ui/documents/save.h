// Saving documents and the native file dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/app/services.h"

namespace tsry {

struct App;

// Saves a document on a thread; save_as (or an untitled document) asks for a
// path first.
void save_document(App& app, uint64_t id, bool save_as);

// Shows a file dialog on a thread; the answer arrives as FileDialogClosed.
void run_file_dialog(App& app, FileDialogKind kind, uint64_t document);

// The path a save dialog answer names, made canonical where it exists.
std::optional<std::string> canonical_save_path(std::string_view path);

}  // namespace tsry
