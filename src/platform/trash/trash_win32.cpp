// The Recycle Bin on Windows: the item, by the path its folder's handle
// holds at the moment of the call, handed to the shell with undo allowed and
// no window. IFileOperation with FOFX_RECYCLEONDELETE where the shell has it;
// SHFileOperationW(FO_DELETE, FOF_ALLOWUNDO...) where it has not (wine's
// IFileOperation answers E_NOTIMPL). COM is initialised on the calling
// thread for the call and uninitialised after it.
//
// Never deletes for good. Without a window to ask in, both shell calls
// delete an item the Recycle Bin cannot take and report success: with
// IFileOperation a progress sink stops the operation before such an item is
// touched (recycle_sink_win32.h); SHFileOperationW tells nobody beforehand,
// so where the bin is known to be missing the item is refused before the
// call. That is known under wine, whose Recycle Bin is the freedesktop Trash
// in $XDG_DATA_HOME (else ~/.local/share): wine makes the Trash there, but
// deletes for good when that folder is missing (wine_trash_folder). On Windows the fallback
// serves only shells without IFileOperation (before Vista).
//
// Does not: keep a folder swapped for a junction between the look at its
// path and the shell's own move from redirecting the move (the shell takes
// paths only; the Linux home trash works by names relative to the folder).
#include <windows.h>
// After windows.h, whose types they use.
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <optional>

#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"
#include "platform/files/shown_path.h"
#include "platform/trash/recycle_sink_win32.h"
#include "platform/trash/trash.h"

namespace tsry {

namespace {

IoError trash_error(const std::string& path, const std::string& why) {
    return IoError::make(IoErrorKind::Other,
                         "Cannot move " + shown_path(path) + " to the Recycle Bin: " + why);
}

// The shell takes plain DOS paths: "\\?\C:\a" is "C:\a", "\\?\UNC\s\x"
// is "\\s\x".
std::wstring shell_path(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    HRESULT hr_;
};

template <class T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

constexpr const char* kCannotTake = "the Recycle Bin cannot take it. It was not deleted.";

// What IFileOperation did: S_OK when it recycled the item, E_NOTIMPL (or
// REGDB_E_CLASSNOTREG) when the shell has none, else its failure.
// `refused` tells that the item would have been deleted for good.
HRESULT recycle_with_file_operation(const std::wstring& path, bool& aborted, bool& refused) {
    IFileOperation* op = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                  reinterpret_cast<void**>(&op));
    if (FAILED(hr)) return hr;
    IShellItem* item = nullptr;
    win32::RecycleOnlySink sink;
    DWORD cookie = 0;
    hr = op->SetOperationFlags(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
                               FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE);
    // Without the sink nothing would stop a delete for good.
    if (SUCCEEDED(hr)) hr = op->Advise(&sink, &cookie);
    if (SUCCEEDED(hr)) {
        hr = SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem,
                                         reinterpret_cast<void**>(&item));
        if (SUCCEEDED(hr)) hr = op->DeleteItem(item, nullptr);
        if (SUCCEEDED(hr)) hr = op->PerformOperations();
        if (SUCCEEDED(hr)) {
            BOOL any = FALSE;
            if (SUCCEEDED(op->GetAnyOperationsAborted(&any))) aborted = any != FALSE;
        }
        op->Unadvise(cookie);
    }
    refused = sink.refused();
    release(item);
    release(op);
    return hr;
}

// The folder wine keeps its Recycle Bin in, as a Windows path: the user's
// data folder, where wine makes the freedesktop Trash. XDG_DATA_HOME holds
// its Unix path; without it, it is .local\share in the home folder, which
// wine hands over as WINEHOMEDIR ("\??\Z:\home\user"; HOME itself is
// not passed on). None on Windows itself, or when the folder is not known.
std::optional<std::wstring> wine_trash_folder() {
    using ToDos = WCHAR* (*)(const char*);
    auto to_dos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!to_dos) return std::nullopt;
    auto variable = [](const wchar_t* name) -> std::wstring {
        const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
        if (n == 0) return {};
        std::wstring value(n, L'\0');
        const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
        value.resize(got < n ? got : 0);
        return value;
    };
    if (const std::wstring data = variable(L"XDG_DATA_HOME"); !data.empty()) {
        WCHAR* dos = to_dos(win32::narrow(data).c_str());
        if (!dos) return std::nullopt;
        std::wstring folder(dos);
        HeapFree(GetProcessHeap(), 0, dos);
        return folder;
    }
    std::wstring home = variable(L"WINEHOMEDIR");
    if (home.rfind(L"\\??\\", 0) == 0) home.erase(0, 4);
    if (home.empty()) return std::nullopt;
    return home + L"\\.local\\share";
}

// Whether SHFileOperationW would put the item in a Recycle Bin, as far as
// can be told before: an error text when it would delete it instead.
std::optional<std::string> no_bin_for_fallback() {
    const std::optional<std::wstring> folder = wine_trash_folder();
    if (!folder) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(folder->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return "the folder that holds the Recycle Bin, " + win32::narrow(*folder) +
           ", is missing. It was not deleted.";
}

Status<> recycle(const std::wstring& path, const std::string& shown) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Err{trash_error(shown, last_os_error().display())};
    }
    ComScope com;
    bool aborted = false;
    bool refused = false;
    const HRESULT hr = recycle_with_file_operation(path, aborted, refused);
    if (refused) return Err{trash_error(shown, kCannotTake)};
    if (SUCCEEDED(hr)) {
        if (aborted) return Err{trash_error(shown, "the shell did not move it")};
        return ok_unit();
    }
    if (hr != E_NOTIMPL && hr != REGDB_E_CLASSNOTREG && hr != E_NOINTERFACE) {
        return Err{trash_error(shown, os_error(static_cast<int>(HRESULT_CODE(hr))).display())};
    }
    if (auto why = no_bin_for_fallback()) return Err{trash_error(shown, *why)};
    // The older shell call: a list of paths, each ended by a zero and the
    // list by another.
    std::wstring from = path;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int rc = SHFileOperationW(&op);
    if (rc != 0) return Err{trash_error(shown, "the shell failed with code " + std::to_string(rc))};
    if (op.fAnyOperationsAborted) return Err{trash_error(shown, "the shell did not move it")};
    return ok_unit();
}

}  // namespace

Status<> move_to_trash(const OpenFolder& folder, const std::string& name) {
    auto at = win32::final_path(win32::handle_of(folder.dir));
    if (!at) return Err{trash_error(join_path(folder.path, name), at.error().display())};
    const std::wstring path = shell_path(win32::wide(join_path(*at, name)));
    return recycle(path, join_path(folder.path, name));
}

Status<> move_to_trash_by_path(const std::string& path) {
    return recycle(shell_path(win32::system_path(path)), path);
}

}  // namespace tsry
