// label: text
// links: tsry_fonts
// Renders a paragraph of mixed text (a heading, bold, italic, code, task
// boxes, an emoji, CJK) with every installed font into
// <build>/text_sample.png for looking at, and checks that nothing in it fell
// back to a missing-glyph box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "render/fonts/ui_fonts.h"
#include "render/text/draw_text.h"

namespace tsry {
namespace {

TEST(RenderSample, MixedParagraphHasNoMissingGlyphs) {
    FontSystem fs = make_font_system(ui_locale, build_system_font_database());
    TextLayout l = make_text_layout(18, 1.65f * 18);
    set_size(l, 560.0f, std::nullopt);
    TextAttrs body;
    body.family = "Segoe UI";
    body.color = 0xFFE9E2D6;
    TextAttrs heading = body;
    heading.weight = 700;
    heading.font_size = 1.44f * 18;
    TextAttrs bold = body;
    bold.weight = 700;
    TextAttrs italic = body;
    italic.italic = true;
    TextAttrs code = body;
    code.family = "Consolas";
    code.color = 0xFFD9AA72;
    TextAttrs muted = body;
    muted.color = 0xFF92877B;
    set_rich_text(l,
                  {{"Tessary notes\n", heading},
                   {"Plain text with ", body},
                   {"bold", bold},
                   {", ", body},
                   {"italic", italic},
                   {" and ", body},
                   {"inline_code()", code},
                   {" wrapped at the width of the pane, office ffi fl.\n", body},
                   {"☐ ", muted},
                   {"open task  ", body},
                   {"☑ ", muted},
                   {"done task ✓ ▸ ▾ • … · ← − × │\n", body},
                   {"Emoji 😀 and CJK 中文字体 日本語 e\u0301\ttab", body}},
                  body);
    shape_layout(fs, l);
    for (const LayoutRun& run : l.runs)
        for (const LayoutGlyph& g : run.glyphs) {
            if (!g.visible) continue;
            EXPECT_NE(g.glyph_id, 0u) << "line " << run.line << " byte " << g.start;
        }

    Framebuffer fb;
    resize_framebuffer(fb, 600, static_cast<uint32_t>(layout_height(l)) + 40);
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0x211E1B);
    draw_text(fb, fs, l, 20, 20, Rect{0, 0, fb.width, fb.height});
    const size_t inked =
        std::count_if(fb.pixels.begin(), fb.pixels.end(), [](uint32_t p) { return p != 0x211E1B; });
    EXPECT_GT(inked, 5000u);

    const std::string ppm = std::string(TSRY_BINARY_DIR) + "/text_sample.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << fb.width << " " << fb.height << "\n255\n";
        for (uint32_t p : fb.pixels) {
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                                 static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    // PNG for viewing when ImageMagick is there; the PPM stays either way.
    const std::string cmd =
        "convert '" + ppm + "' '" + std::string(TSRY_BINARY_DIR) + "/text_sample.png' 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) std::remove(ppm.c_str());
}

}  // namespace
}  // namespace tsry
