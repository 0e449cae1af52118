// label: text
// Faces read from their files by positional reads: the same face as
// FreeType's own opening of the file, refusals that leave nothing open, and a
// font file cut short under an open face failing glyph by glyph instead of
// faulting the program.
#include "render/text/font_file.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/text/glyph_raster.h"
#include "render/text/text_layout.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

constexpr const char* kCjkCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class FontFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib), 0); }
    void TearDown() override { FT_Done_FreeType(lib); }
    FT_Library lib = nullptr;
};

// What a glyph rasterises to, to compare two faces by.
std::vector<unsigned char> glyph_bitmap(FT_Face face, char32_t c) {
    if (FT_Set_Pixel_Sizes(face, 0, 15) != 0) return {};
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return {};
    const FT_Bitmap& b = face->glyph->bitmap;
    std::vector<unsigned char> out;
    for (unsigned r = 0; r < b.rows; ++r)
        out.insert(out.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + b.width);
    out.push_back(static_cast<unsigned char>(b.width));
    return out;
}

TEST_F(FontFileTest, AFaceReadFromItsFileIsTheFaceFreeTypeMapsFromIt) {
    TSRY_REQUIRE_TEST_FONTS();
    using namespace fonts_for_tests;
    struct Case {
        const char* path;
        FT_Long index;
    } cases[] = {{noto_regular, 0},
                 {noto_italic, 0},
                 {dejavu_sans, 0},
                 {dejavu_mono, 0},
                 {kCjkCollection, 2}};
    for (const Case& c : cases) {
        if (access(c.path, R_OK) != 0) continue;
        FT_Face read = open_font_face(lib, c.path, c.index);
        ASSERT_NE(read, nullptr) << c.path;
        FT_Face mapped = nullptr;
        ASSERT_EQ(FT_New_Face(lib, c.path, c.index, &mapped), 0) << c.path;
        EXPECT_EQ(read->num_faces, mapped->num_faces) << c.path;
        EXPECT_EQ(read->num_glyphs, mapped->num_glyphs) << c.path;
        EXPECT_STREQ(read->family_name, mapped->family_name) << c.path;
        EXPECT_STREQ(read->style_name, mapped->style_name) << c.path;
        for (char32_t ch : {U'A', U'g', U'\u00e9', U'\u2192', U'\u6f22'}) {
            EXPECT_EQ(FT_Get_Char_Index(read, ch), FT_Get_Char_Index(mapped, ch)) << c.path;
            EXPECT_EQ(glyph_bitmap(read, ch), glyph_bitmap(mapped, ch))
                << c.path << " U+" << std::hex << static_cast<uint32_t>(ch);
        }
        FT_Done_Face(read);
        FT_Done_Face(mapped);
    }
}

// The face's stream serves any read as the file holds it: small reads that
// come from the blocks it keeps, reads across a block's end, large ones, at
// the file's end and past it, in an order that makes the blocks change.
TEST_F(FontFileTest, TheStreamReadsWhatTheFileHolds) {
    TSRY_REQUIRE_TEST_FONTS();
    const std::string path = fonts_for_tests::dejavu_sans;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100000u);
    FT_Face face = open_font_face(lib, path, 0);
    ASSERT_NE(face, nullptr);
    FT_Stream stream = face->stream;
    ASSERT_EQ(stream->size, bytes.size());
    const unsigned long size = bytes.size();
    struct Read {
        unsigned long offset, count;
    } reads[] = {{0, 2},        {12, 16},   {4094, 4},      {4096, 2},
                 {8190, 2048},  {70000, 2}, {0, 4},         {140000, 300},
                 {210000, 64},  {70004, 2}, {300000, 5000}, {size - 3, 3},
                 {size - 2, 8}, {size, 4},  {size + 10, 1}, {4097, 2047}};
    for (const Read& r : reads) {
        std::vector<unsigned char> got(r.count, 0xEE);
        const unsigned long n = stream->read(stream, r.offset, got.data(), r.count);
        const unsigned long want = r.offset >= size ? 0 : std::min(r.count, size - r.offset);
        ASSERT_EQ(n, want) << r.offset << "+" << r.count;
        EXPECT_EQ(std::string(got.begin(), got.begin() + static_cast<long>(n)),
                  bytes.substr(std::min<unsigned long>(r.offset, size), n))
            << r.offset << "+" << r.count;
    }
    // A seek is a read of nothing: within the file or at its end, not past it.
    EXPECT_EQ(stream->read(stream, size, nullptr, 0), 0u);
    EXPECT_NE(stream->read(stream, size + 1, nullptr, 0), 0u);
    FT_Done_Face(face);
}

TEST_F(FontFileTest, WhatIsNoFontGivesNoFace) {
    TempFolder tmp;
    tmp.write("empty.ttf", "");
    tmp.write("text.ttf", "# not a font\n");
    tmp.make_folder("folder.ttf");
    std::vector<std::string> paths = {tmp.at("missing.ttf"), tmp.at("empty.ttf"),
                                      tmp.at("text.ttf"), tmp.at("folder.ttf"), std::string()};
#if defined(__linux__)
    // A FIFO named as a font is refused rather than blocking the open.
    ASSERT_EQ(::mkfifo(tmp.at("pipe.ttf").c_str(), 0600), 0);
    paths.push_back(tmp.at("pipe.ttf"));
#endif
    for (const std::string& path : paths) EXPECT_EQ(open_font_face(lib, path, 0), nullptr) << path;
    // A face index the file does not have.
    TSRY_REQUIRE_TEST_FONTS();
    EXPECT_EQ(open_font_face(lib, fonts_for_tests::noto_regular, 3), nullptr);
    EXPECT_EQ(open_font_face(nullptr, fonts_for_tests::noto_regular, 0), nullptr);
}

// A package upgrade may rewrite a font file in place while the editor has it
// open (a mapping of it would fault on the pages gone). The outlines then
// fail to load, and text is still laid out with the tables read before.
TEST_F(FontFileTest, AFontFileCutShortUnderAnOpenFaceFailsItsReadsOnly) {
    TSRY_REQUIRE_TEST_FONTS();
    TempFolder tmp;
    const std::string copy = tmp.at("font.ttf");
    std::filesystem::copy_file(fonts_for_tests::noto_regular, copy);

    FT_Face face = open_font_face(lib, copy, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(glyph_bitmap(face, U'A').empty());
    FontDatabase db;
    ASSERT_EQ(load_font_file(db, copy), 1u);
    FontSystem fs = make_font_system("en-US", std::move(db));
    TextLayout before = make_text_layout(15, 20);
    set_text(before, "Ab", {});
    shape_layout(fs, before);
    ASSERT_EQ(before.runs.size(), 1u);

    std::filesystem::resize_file(copy, 4096);
    EXPECT_TRUE(glyph_bitmap(face, U'\u0416').empty());  // far from A in the file
    FT_Done_Face(face);

    TextLayout after = make_text_layout(15, 20);
    set_text(after, "\u0416\u0417\u0418", {});
    shape_layout(fs, after);
    ASSERT_EQ(after.runs.size(), 1u);
    for (const LayoutGlyph& g : after.runs[0].glyphs) {
        const PhysicalGlyph p = physical_glyph(g, after.runs[0].baseline);
        EXPECT_FALSE(rasterize_glyph(fs, p.key).has_value());
    }
}

}  // namespace
}  // namespace tsry
