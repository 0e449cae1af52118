// The Windows file dialogs: GetOpenFileNameW and GetSaveFileNameW for files,
// the shell's file-open dialog in folder mode for the workspace (the older
// folder browser, SHBrowseForFolderW, when that cannot be created). Each is
// owned by the program's window, so it is modal to it; it runs on the
// calling thread (the dialog thread), which waits for the user's answer
// while the window's own thread goes on painting. COM is initialised on the
// calling thread for the folder picker and uninitialised after it.
//
// Under wine the folder browser's edit field takes no typed text; the
// modern picker and the two file dialogs do.
#include "platform/dialogs/file_dialogs_win32.h"

#include <windows.h>
// After windows.h, whose types they use.
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/dialogs/file_dialogs.h"
#include "platform/files/file_place.h"
#include "platform/files/files_win32.h"

namespace tsry {

namespace win32 {

namespace {

// Every answer fits: the longest path Windows has, in UTF-16 units.
constexpr DWORD kPathUnits = 32768;
constexpr wchar_t kTitle[] = L"Choose your Markdown workspace";

std::optional<std::string> path_in(const std::vector<wchar_t>& buffer) {
    size_t n = 0;
    while (n < buffer.size() && buffer[n] != L'\0') ++n;
    if (n == 0) return std::nullopt;
    return narrow(std::wstring_view(buffer.data(), n));
}

BOOL CALLBACK take_program_window(HWND window, LPARAM out) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        GetWindow(window, GW_OWNER) != nullptr) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

std::optional<std::string> folder_browser(HWND owner) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = kTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    std::vector<wchar_t> buffer(kPathUnits, L'\0');
    const bool ok = SHGetPathFromIDListEx(chosen, buffer.data(), kPathUnits, GPFIDL_DEFAULT);
    CoTaskMemFree(chosen);
    if (!ok) return std::nullopt;
    return path_in(buffer);
}

// The modern picker: none when cancelled or failing; created false when it
// could not be made at all.
std::optional<std::string> pick_folder(HWND owner, const CLSID& dialog_class, bool& created) {
    IFileOpenDialog* dialog = nullptr;
    created = SUCCEEDED(CoCreateInstance(dialog_class, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)));
    if (!created) return std::nullopt;
    std::optional<std::string> out;
    FILEOPENDIALOGOPTIONS options = 0;
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->GetOptions(&options)) &&
        SUCCEEDED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM)) &&
        SUCCEEDED(dialog->SetTitle(kTitle)) && SUCCEEDED(dialog->Show(owner)) &&
        SUCCEEDED(dialog->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            out = narrow(path);
            CoTaskMemFree(path);
        }
    }
    if (item) item->Release();
    dialog->Release();
    return out;
}

}  // namespace

std::optional<std::string> file_dialog(FileDialogMode mode, HWND owner) {
    const bool save = mode == FileDialogMode::Save;
    std::vector<wchar_t> buffer(kPathUnits, L'\0');
    if (save) {
        constexpr std::wstring_view untitled = L"Untitled.md";
        std::copy(untitled.begin(), untitled.end(), buffer.begin());
    }
    // Pairs of a name and its patterns, each ended by a zero, and the list
    // by one more (the literal's own).
    static constexpr wchar_t kFilter[] =
        L"Markdown (*.md;*.markdown)\0*.md;*.markdown\0All files\0*.*\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kPathUnits;
    ofn.lpstrDefExt = L"md";
    ofn.Flags = save ? OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT
                     : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return std::nullopt;
    return path_in(buffer);
}

std::optional<std::string> folder_dialog(HWND owner, const CLSID& dialog_class) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool created = false;
    std::optional<std::string> out = pick_folder(owner, dialog_class, created);
    if (!created) {
        if (SUCCEEDED(com)) CoUninitialize();
        com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        out = folder_browser(owner);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return out;
}

HWND program_window() {
    HWND found = nullptr;
    EnumWindows(take_program_window, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace win32

Result<std::optional<std::string>, std::string> show_file_dialog(NativeDialog kind) {
    const HWND owner = win32::program_window();
    switch (kind) {
        case NativeDialog::ChooseFolder:
            return win32::folder_dialog(owner, CLSID_FileOpenDialog);
        case NativeDialog::OpenFile:
            return win32::file_dialog(win32::FileDialogMode::Open, owner);
        case NativeDialog::SaveAs:
            break;
    }
    auto chosen = win32::file_dialog(win32::FileDialogMode::Save, owner);
    if (!chosen) return std::optional<std::string>();
    return canonical_save_path(*chosen);
}

}  // namespace tsry
