// The Recycle Bin on Windows: the item, by the path its folder's handle
// holds at the moment of the call, handed to the shell with undo allowed and
// no window. IFileOperation with FOFX_RECYCLEONDELETE where the shell has it;
// SHFileOperationW(FO_DELETE, FOF_ALLOWUNDO...) where it has not (wine's
// IFileOperation answers E_NOTIMPL). COM is initialised on the calling
// thread for the call and uninitialised after it.
//
// Does not: keep a folder swapped for a junction between the look at its
// path and the shell's own move from redirecting the move (the shell takes
// paths only; the Linux home trash works by names relative to the folder).
// Under wine the Recycle Bin is the freedesktop Trash of $XDG_DATA_HOME (else
// ~/.local/share); wine deletes an item for good when that folder is missing
// instead of failing.
#include <windows.h>
// After windows.h, whose types they use.
#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>

#include "base/name_text.h"
#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"
#include "platform/trash/trash.h"

namespace tsry {

namespace {

IoError trash_error(const std::string& path, const std::string& why) {
    return IoError::make(IoErrorKind::Other,
                         "Cannot move " + name_text(path) + " to the Recycle Bin: " + why);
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

// What IFileOperation did: S_OK when it recycled the item, E_NOTIMPL (or
// REGDB_E_CLASSNOTREG) when the shell has none, else its failure.
HRESULT recycle_with_file_operation(const std::wstring& path, bool& aborted) {
    IFileOperation* op = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                  reinterpret_cast<void**>(&op));
    if (FAILED(hr)) return hr;
    IShellItem* item = nullptr;
    hr = op->SetOperationFlags(FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
                               FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE);
    if (SUCCEEDED(hr)) {
        hr = SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem,
                                         reinterpret_cast<void**>(&item));
    }
    if (SUCCEEDED(hr)) hr = op->DeleteItem(item, nullptr);
    if (SUCCEEDED(hr)) hr = op->PerformOperations();
    if (SUCCEEDED(hr)) {
        BOOL any = FALSE;
        if (SUCCEEDED(op->GetAnyOperationsAborted(&any))) aborted = any != FALSE;
    }
    release(item);
    release(op);
    return hr;
}

Status<> recycle(const std::wstring& path, const std::string& shown) {
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Err{trash_error(shown, last_os_error().display())};
    }
    ComScope com;
    bool aborted = false;
    const HRESULT hr = recycle_with_file_operation(path, aborted);
    if (SUCCEEDED(hr)) {
        if (aborted) return Err{trash_error(shown, "the shell did not move it")};
        return ok_unit();
    }
    if (hr != E_NOTIMPL && hr != REGDB_E_CLASSNOTREG && hr != E_NOINTERFACE) {
        return Err{trash_error(shown, os_error(static_cast<int>(HRESULT_CODE(hr))).display())};
    }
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
