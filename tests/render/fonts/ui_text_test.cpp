// label: text
// Interface fonts and the cached interface text services.
#include "render/fonts/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/utf8.h"
#include "platform/system_fonts/system_fonts.h"
#include "render/fonts/ui_fonts.h"
#include "support/fixed_fonts.h"
#include "support/wine.h"

namespace tsry {
namespace {

constexpr const char* ui = "Segoe UI";

// Wine's Fonts folder holds free fonts under the Windows file names: their
// families are not "Segoe UI" or "Consolas", which the interface asks for
// by name (on Linux the same files are aliased).
constexpr const char* kNoSegoeUnderWine =
    "the stand-ins under wine are not named Segoe UI and Consolas";

class UiTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        fs = load_ui_fonts();
    }
    float measure(std::string_view s, float size = 16, uint8_t style = 0) {
        MeasureCache fresh;
        return measure_text(fs, fresh, ui, s, size, style);
    }

    FontSystem fs;
    MeasureCache measures;
    UiTextCache texts;
};

TEST(UiFontsPaths, WindowsFontsFolderFollowsWindir) {
    EXPECT_EQ(windows_font_path(nullptr, "segoeui.ttf"), "C:\\Windows\\Fonts\\segoeui.ttf");
    EXPECT_EQ(windows_font_path("D:\\WinNT", "consola.ttf"), "D:\\WinNT\\Fonts\\consola.ttf");
}

TEST_F(UiTextTest, InterfaceFontsAreTheFiveFilesOfTheFontsFolder) {
    // Windows: the Fonts folder of the Windows folder (under wine, the
    // stand-ins the test run puts there); Linux: the free fonts for them.
    const FontDatabase& db = font_database(fs);
    std::vector<std::string> paths;
    for (const auto& face : db.faces) paths.push_back(face.path);
    std::vector<std::string> want;
    for (const char* file :
         {"segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "seguisym.ttf", "consola.ttf"}) {
        want.push_back(interface_font_path(file));
    }
    EXPECT_EQ(paths, want);
}

TEST_F(UiTextTest, InterfaceFontsLoadAndWindowsFamiliesResolve_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << kNoSegoeUnderWine;
    const FontDatabase& db = font_database(fs);
    ASSERT_EQ(db.faces.size(), 5u);
    struct Case {
        const char* family;
        uint16_t weight;
        bool italic;
        const char* file;
    } cases[] = {
        {"Segoe UI", 400, false, "segoeui.ttf"},  {"Segoe UI", 700, false, "segoeuib.ttf"},
        {"Segoe UI", 400, true, "segoeuii.ttf"},  {"Segoe UI Symbol", 400, false, "seguisym.ttf"},
        {"Consolas", 400, false, "consola.ttf"},  {"sans-serif", 400, false, "segoeui.ttf"},
        {"monospace", 400, false, "consola.ttf"}, {"Not Installed", 400, false, "segoeui.ttf"},
    };
    for (const auto& c : cases) {
        const int face = resolve_face(fs, c.family, c.weight, c.italic);
        ASSERT_GE(face, 0) << c.family;
        // The file that stands for the Windows one on this system.
        EXPECT_EQ(db.faces[static_cast<size_t>(face)].path, interface_font_path(c.file))
            << c.family;
    }
}

TEST_F(UiTextTest, SystemDatabaseHoldsInstalledFontsWithTheSameFamilies_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << kNoSegoeUnderWine;
    FontDatabase db = build_system_font_database();
    ASSERT_GT(db.faces.size(), 5u);
    EXPECT_EQ(db.sans_serif, "Segoe UI");
    EXPECT_EQ(db.monospace, "Consolas");
    const int mono = match_face(db, "Consolas", 400, false);
    ASSERT_GE(mono, 0);
    EXPECT_EQ(db.faces[static_cast<size_t>(mono)].families[0], "DejaVu Sans Mono");
    const int bold = match_face(db, "Segoe UI", 700, false);
    EXPECT_EQ(db.faces[static_cast<size_t>(bold)].families[0], "Noto Sans");
    EXPECT_GE(db.faces[static_cast<size_t>(bold)].weight, 600);
    // Faces are opened later on the UI thread; the database carries coverage.
    EXPECT_TRUE(face_covers(db.faces[static_cast<size_t>(mono)], U'a'));
}

TEST(SystemFontDatabase, BuildsOnSeveralThreadsAtOnce) {
    FontDatabase a, b;
    std::thread ta([&] { a = build_system_font_database(); });
    std::thread tb([&] { b = build_system_font_database(); });
    ta.join();
    tb.join();
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t i = 0; i < a.faces.size(); ++i) EXPECT_EQ(a.faces[i].path, b.faces[i].path);
}

TEST_F(UiTextTest, MeasureTakesTheWidestLineAndCaches_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << kNoSegoeUnderWine;
    EXPECT_EQ(measure_text(fs, measures, ui, "", 16, 0), 0);
    const float a = measure("short");
    const float b = measure("a much longer line");
    EXPECT_FLOAT_EQ(measure("short\na much longer line"), b);
    EXPECT_FLOAT_EQ(measure("a much longer line\nshort"), b);
    EXPECT_LT(a, b);
    EXPECT_GT(measure("bold", 16, 1), measure("bold", 16, 0));
    EXPECT_NEAR(measure("size", 32), 2 * measure("size", 16), 0.01);

    // A second call with the same key answers from the cache.
    measure_text(fs, measures, ui, "cached", 16, 0);
    ASSERT_EQ(measures.size(), 2u);
    for (auto& [k, v] : measures) v = 1234;
    EXPECT_EQ(measure_text(fs, measures, ui, "cached", 16, 0), 1234);
    // Any differing part makes a different key.
    EXPECT_NE(measure_text(fs, measures, ui, "cached", 16, 1), 1234);
    EXPECT_NE(measure_text(fs, measures, ui, "cached", 17, 0), 1234);
    EXPECT_NE(measure_text(fs, measures, "Consolas", "cached", 16, 0), 1234);
}

TEST_F(UiTextTest, MeasureCacheIsEmptiedWholeBeforeAnInsertPastItsLimit) {
    for (size_t i = 0; i <= measure_cache_limit; ++i) measures["k" + std::to_string(i)] = 1;
    ASSERT_EQ(measures.size(), 4097u);
    measure_text(fs, measures, ui, "the 4098th", 16, 0);
    EXPECT_EQ(measures.size(), 1u);
    measures.clear();
    for (size_t i = 0; i < measure_cache_limit; ++i) measures["k" + std::to_string(i)] = 1;
    measure_text(fs, measures, ui, "the 4097th", 16, 0);
    EXPECT_EQ(measures.size(), 4097u);
}

TEST_F(UiTextTest, EllipsizeShortensAtWholeCharacters) {
    const float size = 16;
    auto ell = [&](std::string_view s, float w, uint8_t style = 0) {
        return ellipsize(fs, measures, ui, s, w, size, 1.0f, style);
    };
    const float whole = measure("Workspace");
    EXPECT_EQ(ell("Workspace", whole + 5), "Workspace");
    EXPECT_EQ(ell("Workspace", whole), "Workspace");  // exactly as wide fits
    EXPECT_EQ(ell("abc", measure("…") - 0.5f), "");
    const float a_dots = measure("a…"), ab_dots = measure("ab…");
    EXPECT_EQ(ell("abcdefgh", (a_dots + ab_dots) / 2), "a…");
    EXPECT_EQ(ell("abc", measure("…")), "…");
    EXPECT_EQ(ell("", 0), "");

    // A two-byte character at the end goes whole, in one step.
    const std::string text = "abcééé";
    EXPECT_EQ(ell(text, measure("abcé…")), "abcé…");
    for (float w = 0; w < measure(text); w += 1.5f) {
        const std::string s = ell(text, w);
        EXPECT_EQ(check_utf8(s).state, Utf8State::Complete) << w;
        EXPECT_LE(measure(s), w) << s;
    }
    // The scale multiplies the size used for measuring.
    EXPECT_EQ(ellipsize(fs, measures, ui, "Workspace", whole, size / 2, 2.0f, 0), "Workspace");
    EXPECT_NE(ellipsize(fs, measures, ui, "Workspace", whole, size, 2.0f, 0), "Workspace");
}

TEST_F(UiTextTest, EllipsizeMeasuresInTheStyleThatIsDrawn_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << kNoSegoeUnderWine;
    // Wide enough for the regular text but not for the bold one.
    const std::string text = "Outline heading";
    const float regular = measure(text, 16, 0), bold = measure(text, 16, 1);
    ASSERT_LT(regular, bold);
    const float w = (regular + bold) / 2;
    EXPECT_EQ(ellipsize(fs, measures, ui, text, w, 16, 1, 0), text);
    const std::string shortened = ellipsize(fs, measures, ui, text, w, 16, 1, 1);
    EXPECT_NE(shortened, text);
    EXPECT_LE(measure(shortened, 16, 1), w);
}

// A frame shortens the same labels as the last: the second time, every
// choice comes from the cache, and each is still the one for its own text,
// width, size, scale and style.
TEST_F(UiTextTest, EllipsizeChoosesOnceForEachTextWidthSizeAndStyle) {
    struct Call {
        std::string text;
        float width, size, scale;
        uint8_t style;
    };
    std::vector<Call> calls;
    for (const char* text : {"Outline heading", "abcééé", "Workspace"})
        for (float w : {0.0f, 12.0f, 40.0f, 70.0f, 400.0f})
            for (uint8_t style : {0, 1}) {
                calls.push_back({text, w, 16, 1, style});
                calls.push_back({text, w, 8, 2, style});
                calls.push_back({text, w, 12, 1, style});
            }
    std::vector<std::string> first;
    for (const Call& c : calls)
        first.push_back(ellipsize(fs, measures, ui, c.text, c.width, c.size, c.scale, c.style));
    const size_t cached = measures.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        EXPECT_EQ(ellipsize(fs, measures, ui, c.text, c.width, c.size, c.scale, c.style), first[i])
            << c.text << " " << c.width << " " << c.size << " " << c.scale << " " << int(c.style);
        MeasureCache fresh;
        EXPECT_EQ(ellipsize(fs, fresh, ui, c.text, c.width, c.size, c.scale, c.style), first[i])
            << c.text << " " << c.width;
    }
    EXPECT_EQ(measures.size(), cached);
}

TEST_F(UiTextTest, DrawUiTextSharesALayoutAcrossHeightsAndPositions) {
    Framebuffer fb;
    resize_framebuffer(fb, 300, 100);
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
    fb.damage.clear();
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{10, 10, 120, 30}, 16, 0xFFFFFF, 0);
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{50, 60, 120, 18}, 16, 0xFFFFFF, 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.begin()->second.height, 30.0f);  // the first call's box height stays
    // Width, size, colour, family and style each make their own entry.
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{10, 10, 121, 30}, 16, 0xFFFFFF, 0);
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{10, 10, 120, 30}, 15, 0xFFFFFF, 0);
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{10, 10, 120, 30}, 16, 0xFFFFFE, 0);
    draw_ui_text(fb, fs, texts, "Consolas", "Label", Rect{10, 10, 120, 30}, 16, 0xFFFFFF, 0);
    draw_ui_text(fb, fs, texts, ui, "Label", Rect{10, 10, 120, 30}, 16, 0xFFFFFF, 1);
    EXPECT_EQ(texts.size(), 6u);
    // Every draw records its rectangle and draws inside it only.
    EXPECT_EQ(fb.damage[1], (Rect{50, 60, 120, 18}));
    for (uint32_t y = 0; y < fb.height; ++y)
        for (uint32_t x = 0; x < fb.width; ++x)
            if (fb.pixels[x + y * fb.width] != 0) {
                const bool first = x >= 10 && x < 131 && y >= 10 && y < 40;
                const bool second = x >= 50 && x < 170 && y >= 60 && y < 78;
                ASSERT_TRUE(first || second) << x << "," << y;
            }
}

TEST_F(UiTextTest, StylesPickWeightAndSlant_NotUnderWine) {
    if (running_under_wine()) GTEST_SKIP() << kNoSegoeUnderWine;
    struct Case {
        uint8_t style;
        uint16_t weight;
        bool italic;
    } cases[] = {
        {0, 400, false}, {1, 700, false}, {2, 400, true}, {7, 400, true}, {255, 400, true}};
    for (const auto& c : cases) {
        const TextAttrs a = ui_text_attrs(ui, c.style);
        EXPECT_EQ(a.weight, c.weight) << int(c.style);
        EXPECT_EQ(a.italic, c.italic) << int(c.style);
    }
    // Style 2 and 7 draw the same italic glyphs.
    Framebuffer fb;
    draw_ui_text(fb, fs, texts, ui, "It", Rect{0, 0, 100, 30}, 16, 0xFFFFFF, 2);
    draw_ui_text(fb, fs, texts, ui, "It", Rect{0, 0, 100, 30}, 16, 0xFFFFFF, 7);
    ASSERT_EQ(texts.size(), 2u);
    for (auto& [k, layout] : texts)
        EXPECT_EQ(layout.runs[0].glyphs[0].face, 2) << "Noto Sans Italic";
}

TEST_F(UiTextTest, TextCacheIsTrimmedWholeAboveItsLimit) {
    for (size_t i = 0; i < ui_text_cache_limit; ++i) texts["k" + std::to_string(i)];
    trim_ui_text_cache(texts);
    EXPECT_EQ(texts.size(), ui_text_cache_limit);
    texts["one more"];
    trim_ui_text_cache(texts);
    EXPECT_TRUE(texts.empty());
}

// A file name that is not UTF-8 reaching the interface text: measured as the
// name with U+FFFD in place of the bad bytes, and shortened without abort.
TEST_F(UiTextTest, InvalidUtf8IsMeasuredAndShortenedAsReplacementCharacters) {
    EXPECT_FLOAT_EQ(measure("bad\xFF.md"), measure("bad\uFFFD.md"));
    EXPECT_FLOAT_EQ(measure("\xE2\x82x"), measure("\uFFFDx"));
    std::string name;
    for (int i = 0; i < 30; ++i) name += "n\xFF\xF0\x9F";
    const std::string cut = ellipsize(fs, measures, ui, name, 80, 16, 1, 0);
    EXPECT_FALSE(cut.empty());
    EXPECT_LE(measure(cut), 80.0f);
}

}  // namespace
}  // namespace tsry
