// The system's own handle inside a FileHandle, for the platform layer and its
// tests only: a file descriptor on Linux, a HANDLE's value on Windows. Code
// above the platform layer never sees it.
#pragma once

#include <cstdint>

#include "platform/files/files.h"

namespace tsry {

struct NativeHandleAccess {
    static intptr_t get(const FileHandle& f) { return f.native_; }
    static FileHandle adopt(intptr_t native) { return FileHandle(native); }
    static intptr_t release(FileHandle& f) { return f.release(); }
};

// The handle's value, or -1 when it holds none.
inline intptr_t native_handle(const FileHandle& f) {
    return NativeHandleAccess::get(f);
}

// A FileHandle that owns native (-1: none) and closes it.
inline FileHandle adopt_native_handle(intptr_t native) {
    return NativeHandleAccess::adopt(native);
}

// Gives the handle up without closing it.
inline intptr_t release_native_handle(FileHandle& f) {
    return NativeHandleAccess::release(f);
}

}  // namespace tsry
