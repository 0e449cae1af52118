// md4c's HTML renderer on Windows: linked into the program (there is no
// shared library beside it to open), so it is always there; the file name
// is not used.
#include "platform/md4c_html/md4c_html_library.h"

namespace tsry {

Result<Md4cHtmlLibrary, std::string> open_md4c_html(const char*) {
    Md4cHtmlLibrary library;
    library.html = &::md_html;
    return library;
}

const Result<Md4cHtmlLibrary, std::string>& md4c_html_library() {
    static const Result<Md4cHtmlLibrary, std::string> library = open_md4c_html(md4c_html_file);
    return library;
}

}  // namespace tsry
