/*
 * Loads md4c's HTML renderer with dlopen and binds md_html by name; md4c_html_library keeps the
 * single outcome, value or error, so the loading runs once per process.
 */
#include <dlfcn.h>

#include "platform/md4c_html/md4c_html_library.h"

namespace tsry {

Result<Md4cHtmlLibrary, std::string> open_md4c_html(const char* file) {
    // RTLD_NOW resolves every symbol at load, so a broken library fails here instead of during an
    // export.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return Err{std::string("the HTML renderer is missing (") + (why ? why : file) + ")"};
    }
    Md4cHtmlLibrary library;
    library.html = reinterpret_cast<decltype(library.html)>(dlsym(handle, "md_html"));
    if (library.html == nullptr) {
        dlclose(handle);
        return Err{std::string("the HTML renderer is missing (") + file + " has no md_html)"};
    }
    return library;
}

const Result<Md4cHtmlLibrary, std::string>& md4c_html_library() {
    // A function-local static: opened once, safely from any thread.
    static const Result<Md4cHtmlLibrary, std::string> library = open_md4c_html(md4c_html_file);
    return library;
}

}  // namespace tsry
