// Fixed font files for the text tests, loaded by path so that metrics do not
// depend on what else is installed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "render/text/font_database.h"
#include "render/text/font_system.h"

namespace tsry::fonts_for_tests {

inline const char* const noto_regular = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const char* const noto_bold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
inline const char* const noto_italic = "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf";
inline const char* const dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

inline bool test_fonts_present() {
    for (const char* p : {noto_regular, noto_bold, noto_italic, dejavu_sans, dejavu_mono})
        if (access(p, R_OK) != 0) return false;
    return true;
}

// Noto Sans regular, bold, italic, DejaVu Sans, DejaVu Sans Mono (face
// indices 0-4), with "Segoe UI" and "Consolas" as aliases.
inline FontDatabase test_font_database() {
    FontDatabase db;
    for (const char* p : {noto_regular, noto_bold, noto_italic, dejavu_sans, dejavu_mono})
        load_font_file(db, p);
    add_family_alias(db, "Segoe UI", "Noto Sans");
    add_family_alias(db, "Consolas", "DejaVu Sans Mono");
    set_sans_serif_family(db, "Segoe UI");
    set_monospace_family(db, "Consolas");
    return db;
}

inline FontSystem test_font_system() {
    return make_font_system("en-US", test_font_database());
}

}  // namespace tsry::fonts_for_tests

// The fonts come with fonts-noto-core and fonts-dejavu-core, which the build
// installs; their absence is a broken setup, not a reason to skip.
#define TSRY_REQUIRE_TEST_FONTS()                              \
    ASSERT_TRUE(::tsry::fonts_for_tests::test_fonts_present()) \
        << "install fonts-noto-core and fonts-dejavu-core"
