// Whether a Windows test runs under wine rather than Windows itself: wine's
// ntdll exports wine_get_version. A test whose case wine cannot show says
// so in its name and reports itself skipped there, with the reason.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#endif

inline bool running_under_wine() {
#if defined(_WIN32)
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
