// The progress sink that lets the shell recycle and never delete.
#include "platform/trash/recycle_sink_win32.h"

namespace tsry::win32 {

HRESULT RecycleOnlySink::PreDeleteItem(DWORD flags, IShellItem*) {
    if ((flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0) return S_OK;
    refused_ = true;
    // A failure stops the whole operation before this item is touched.
    return HRESULT_FROM_WIN32(ERROR_CANCELLED);
}

HRESULT RecycleOnlySink::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IFileOperationProgressSink)) {
        *out = static_cast<IFileOperationProgressSink*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

}  // namespace tsry::win32
