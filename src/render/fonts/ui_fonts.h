// Interface fonts: the font system the window starts with (five font files,
// read before the first frame) and the database of every installed font that
// replaces it once a background thread has built it.
//
// The interface names Windows fonts. On Linux the same names stand for
// installed free fonts: segoeui/segoeuib/segoeuii.ttf for Noto Sans Regular,
// Bold and Italic, seguisym.ttf for DejaVu Sans (it has every interface
// symbol), consola.ttf for DejaVu Sans Mono; the families "Segoe UI",
// "Segoe UI Symbol" and "Consolas" resolve to those families, so settings
// keep their Windows values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/system_fonts/system_fonts.h"
#include "render/text/font_database.h"
#include "render/text/font_system.h"

namespace tsry {

// The locale of every font system.
inline constexpr const char* ui_locale = "en-US";

// The interface font files, in loading order.
inline constexpr std::array<std::string_view, 5> ui_font_files = {
    "segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "seguisym.ttf", "consola.ttf"};

// Where this platform keeps the font standing for an interface font file.
std::string ui_font_path(std::string_view file);

// Sets the generic families ("Segoe UI", "Consolas") and the aliases that
// map the Windows family names to the installed ones where the system has
// other fonts.
void add_ui_families(FontDatabase& db);

// The font system with the five interface fonts; missing files are skipped.
FontSystem load_ui_fonts();

// Every installed font, with the same generic families. Runs on any thread;
// the UI thread makes a font system of it with make_font_system(ui_locale, db).
FontDatabase build_system_font_database();

}  // namespace tsry
