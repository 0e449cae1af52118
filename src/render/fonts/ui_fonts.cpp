// Interface fonts: file locations per platform, the start-up font system and
// the full system database.
#include "render/fonts/ui_fonts.h"

#include <cstdlib>

namespace tsry {

std::string windows_font_path(const char* windir, std::string_view file) {
    std::string path = windir ? windir : "C:\\Windows";
    path += "\\Fonts\\";
    path += file;
    return path;
}

std::string ui_font_path(std::string_view file) {
#ifdef _WIN32
    return windows_font_path(std::getenv("WINDIR"), file);
#else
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
#endif
}

void add_ui_families(FontDatabase& db) {
#ifndef _WIN32
    add_family_alias(db, "Segoe UI", "Noto Sans");
    add_family_alias(db, "Segoe UI Symbol", "DejaVu Sans");
    add_family_alias(db, "Consolas", "DejaVu Sans Mono");
#endif
    set_sans_serif_family(db, "Segoe UI");
    set_monospace_family(db, "Consolas");
}

FontSystem load_ui_fonts() {
    FontDatabase db;
    for (std::string_view file : ui_font_files) load_font_file(db, ui_font_path(file));
    add_ui_families(db);
    return make_font_system(ui_locale, std::move(db));
}

FontDatabase build_system_font_database() {
    FontDatabase db;
    load_system_fonts(db);
    add_ui_families(db);
    return db;
}

}  // namespace tsry
