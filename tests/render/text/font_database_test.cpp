// A font file's faces in the database: the character coverage read from the
// file is every code point its character map sends to a glyph, as FreeType
// walks it one code point at a time, kept as sorted, merged ranges.
#include "render/text/font_database.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fixed_fonts.h"

namespace tsry {
namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

constexpr const char* kCjkCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

Ranges freetype_walk(FT_Library lib, const std::string& path, uint32_t index) {
    Ranges out;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), static_cast<FT_Long>(index), &face) != 0) return out;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
         c = FT_Get_Next_Char(face, c, &glyph)) {
        if (!out.empty() && out.back().second + 1 == c)
            out.back().second = static_cast<char32_t>(c);
        else
            out.emplace_back(static_cast<char32_t>(c), static_cast<char32_t>(c));
    }
    FT_Done_Face(face);
    return out;
}

TEST(FontDatabase, CoverageIsWhatTheCharacterMapSendsToGlyphs) {
    using namespace fonts_for_tests;
    if (!test_fonts_present()) GTEST_SKIP() << "test fonts not installed";
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    // The interface fonts, and a collection of several faces.
    const std::vector<std::string> files = {noto_regular, noto_bold,   noto_italic,
                                            dejavu_sans,  dejavu_mono, kCjkCollection};
    for (const std::string& path : files) {
        if (access(path.c_str(), R_OK) != 0) continue;
        FontDatabase db;
        const size_t added = load_font_file(db, path);
        ASSERT_GT(added, 0u) << path;
        ASSERT_EQ(db.faces.size(), added);
        for (const FaceInfo& face : db.faces) {
            ASSERT_FALSE(face.coverage.empty()) << path << " #" << face.index;
            EXPECT_EQ(face.coverage, freetype_walk(lib, path, face.index))
                << path << " #" << face.index;
            for (size_t i = 1; i < face.coverage.size(); ++i)
                ASSERT_GT(face.coverage[i].first, face.coverage[i - 1].second + 1)
                    << "ranges not sorted and merged in " << path;
        }
    }
    FT_Done_FreeType(lib);
}

TEST(FontDatabase, AMissingOrUnreadableFileAddsNothing) {
    const std::string not_a_font = std::string(TSRY_SOURCE_DIR) + "/CMakeLists.txt";
    for (const std::string& path :
         {std::string("/nonexistent/font.ttf"), not_a_font, std::string()}) {
        FontDatabase db;
        EXPECT_EQ(load_font_file(db, path), 0u) << path;
        EXPECT_TRUE(db.faces.empty()) << path;
    }
}

}  // namespace
}  // namespace tsry
