// Interface fonts: the start-up font system and the full system database;
// where the files are is the platform's (platform/system_fonts).
#include "render/fonts/ui_fonts.h"

#include "platform/system_fonts/system_fonts.h"

namespace tsry {

std::string ui_font_path(std::string_view file) {
    return interface_font_path(file);
}

void add_ui_families(FontDatabase& db) {
    for (auto& [name, target] : interface_family_aliases()) {
        add_family_alias(db, std::move(name), std::move(target));
    }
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
