// The Windows fonts folder's files, by name (plain text, the same everywhere).
#include "platform/system_fonts/system_fonts.h"

namespace tsry {

std::string windows_font_path(const char* windir, std::string_view file) {
    std::string path = windir ? windir : "C:\\Windows";
    path += "\\Fonts\\";
    path += file;
    return path;
}

}  // namespace tsry
