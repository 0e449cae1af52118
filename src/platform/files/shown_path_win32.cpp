// Windows shows paths with "\" between components and without the
// extended-length prefix the program opens them by: Explorer, the dialogs
// and every other program write "C:\Users\José\notes\a.md", never
// "\\?\C:\Users\José\notes/a.md".
#include "base/name_text.h"
#include "platform/files/shown_path.h"

namespace tsry {

std::string shown_path(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    constexpr std::string_view kUnc = "\\\\?\\UNC\\";
    constexpr std::string_view kExtended = "\\\\?\\";
    if (path.substr(0, kUnc.size()) == kUnc) {
        out = "\\\\";
        path.remove_prefix(kUnc.size());
    } else if (path.substr(0, kExtended.size()) == kExtended) {
        path.remove_prefix(kExtended.size());
    }
    for (char c : path) out.push_back(c == '/' ? '\\' : c);
    return name_text(out);
}

}  // namespace tsry
