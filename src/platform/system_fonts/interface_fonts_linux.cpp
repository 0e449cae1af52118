// The interface fonts on Linux: installed free fonts stand for the Windows
// ones, and the Windows family names resolve to theirs, so settings written
// on Windows keep working.
#include "platform/system_fonts/system_fonts.h"

namespace tsry {

std::string interface_font_path(std::string_view file) {
    struct Stand {
        std::string_view file;
        const char* path;
    };
    static constexpr Stand stands[] = {
        {"segoeui.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
        {"segoeuib.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
        {"segoeuii.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"},
        {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"consola.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    };
    for (const Stand& s : stands)
        if (s.file == file) return s.path;
    return "/usr/share/fonts/truetype/" + std::string(file);
}

std::vector<std::pair<std::string, std::string>> interface_family_aliases() {
    return {{"Segoe UI", "Noto Sans"},
            {"Segoe UI Symbol", "DejaVu Sans"},
            {"Consolas", "DejaVu Sans Mono"}};
}

}  // namespace tsry
