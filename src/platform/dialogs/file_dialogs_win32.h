// The Windows file dialogs as show_file_dialog runs them, with the owner and
// the folder picker's class given, so that a test can drive each one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tsry::win32 {

// What a file dialog asks for.
enum class FileDialogMode : uint8_t {
    Open,  // an existing file: GetOpenFileNameW
    Save,  // a name to save under, "Untitled.md" to start from: GetSaveFileNameW
};

// The dialog for mode, owned by owner (may be null): the chosen path, none
// when cancelled or failed.
std::optional<std::string> file_dialog(FileDialogMode mode, HWND owner);

// The shell's file-open dialog in folder mode, created from dialog_class
// (CLSID_FileOpenDialog; another class stands for a shell that has none);
// when it cannot be created, the older folder browser (SHBrowseForFolderW).
std::optional<std::string> folder_dialog(HWND owner, const CLSID& dialog_class);

// The program's window, the dialogs' owner: a visible top-level window of
// this process without an owner of its own; null when there is none.
HWND program_window();

}  // namespace tsry::win32
