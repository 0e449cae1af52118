// md4c's HTML renderer, opened on first use instead of linked on Linux
// (md4c_html_library_posix.cpp): only HTML export needs it, and binding its
// symbols at start-up costs the dynamic loader time before the first frame.
// The parser itself (libmd4c) stays linked, since styling runs it for every
// document. The Windows program links the renderer too
// (md4c_html_library_win32.cpp).
#pragma once

#include <md4c-html.h>

#include <string>

#include "base/result.h"

namespace tsry {

// The file the renderer is opened from.
inline constexpr const char* md4c_html_file = "libmd4c-html.so.0";

struct Md4cHtmlLibrary {
    decltype(&::md_html) html = nullptr;
};

// Opens the renderer from a library file (a name the loader searches for,
// or a path). The error says that the HTML renderer is missing and what the
// loader reported.
Result<Md4cHtmlLibrary, std::string> open_md4c_html(const char* file);

// The process's one renderer from md4c_html_file, opened by the first call
// from any thread and never closed; the error stays for the process's life.
const Result<Md4cHtmlLibrary, std::string>& md4c_html_library();

}  // namespace tsry
