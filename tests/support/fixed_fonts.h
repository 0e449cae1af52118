// Fixed font files for the text, editor view and widget tests, loaded by path
// so that metrics do not depend on what else is installed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "render/text/font_database.h"
#include "render/text/font_system.h"

namespace tsry::fonts_for_tests {

inline const char* const noto_regular = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const char* const noto_bold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
inline const char* const noto_italic = "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf";
inline const char* const dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Faces for CJK and emoji, which the fixed files do not cover.
inline const char* const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline const char* const noto_emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

inline bool test_fonts_present() {
    for (const char* p : {noto_regular, noto_bold, noto_italic, dejavu_sans, dejavu_mono})
        if (access(p, R_OK) != 0) return false;
    return true;
}

// Whether a database holds the wide faces after the fixed ones.
enum class WideFaces : uint8_t { Without, With };

// Noto Sans regular, bold, italic, DejaVu Sans, DejaVu Sans Mono (face
// indices 0-4), then perhaps the CJK and emoji faces, with "Segoe UI" and
// "Consolas" as aliases.
inline FontDatabase test_font_database(WideFaces wide = WideFaces::Without) {
    FontDatabase db;
    for (const char* p : {noto_regular, noto_bold, noto_italic, dejavu_sans, dejavu_mono})
        load_font_file(db, p);
    if (wide == WideFaces::With)
        for (const char* p : {noto_cjk, noto_emoji}) load_font_file(db, p);
    add_family_alias(db, "Segoe UI", "Noto Sans");
    add_family_alias(db, "Consolas", "DejaVu Sans Mono");
    set_sans_serif_family(db, "Segoe UI");
    set_monospace_family(db, "Consolas");
    return db;
}

inline FontSystem test_font_system(WideFaces wide = WideFaces::Without) {
    return make_font_system("en-US", test_font_database(wide));
}

}  // namespace tsry::fonts_for_tests

// The fonts come with fonts-noto-core and fonts-dejavu-core, which the build
// installs; their absence is a broken setup, not a reason to skip.
#define TSRY_REQUIRE_TEST_FONTS()                              \
    ASSERT_TRUE(::tsry::fonts_for_tests::test_fonts_present()) \
        << "install fonts-noto-core and fonts-dejavu-core"
