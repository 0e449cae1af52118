// draw_text: walks the runs and glyphs of a layout and blits each cached image.
#include "render/text/draw_text.h"

#include <bit>

#include "render/text/glyph_raster.h"

namespace tsry {

namespace {

// What a recorded text draw depends on beyond the canvas: the laid-out
// text, where it goes, its clip and its drawing limit.
uint64_t group_key(const TextLayout& layout, int32_t x, int32_t y, Rect clip) {
    auto pack = [](int32_t a, int32_t b) {
        return uint64_t{static_cast<uint32_t>(a)} << 32 | static_cast<uint32_t>(b);
    };
    uint64_t k = mix_key(0x3C6EF372, layout.revision);
    k = mix_key(k, pack(x, y));
    k = mix_key(k, pack(clip.x, clip.y));
    k = mix_key(k, uint64_t{clip.w} << 32 | clip.h);
    return mix_key(
        k, layout.height ? uint64_t{std::bit_cast<uint32_t>(*layout.height)} | 1ull << 32 : 0);
}

void draw_glyphs(Framebuffer& fb, FontSystem& fs, const TextLayout& layout, int32_t x, int32_t y,
                 Rect clip) {
    const TextDrawContext ctx{&fb, x, y, clip};
    // Glyphs farther than two em outside the clip cannot reach it; skipping
    // them saves the cache lookups for text laid out beyond the view.
    const float clip_left = static_cast<float>(clip.x) - static_cast<float>(x);
    const float clip_right = clip_left + static_cast<float>(clip.w);
    const float clip_top = static_cast<float>(clip.y) - static_cast<float>(y);
    const float clip_bottom = clip_top + static_cast<float>(clip.h);
    for (const LayoutRun& run : layout.runs) {
        if (layout.height && run.top >= *layout.height) break;
        for (const LayoutGlyph& g : run.glyphs) {
            if (!g.visible) continue;
            const float reach = 2 * g.font_size;
            if (g.x - reach >= clip_right || g.x + g.w + reach <= clip_left ||
                run.baseline - reach >= clip_bottom || run.baseline + reach <= clip_top)
                continue;
            const PhysicalGlyph p = physical_glyph(g, run.baseline);
            const GlyphImage* image =
                cached_glyph(fb.glyph_cache, p.key, [&] { return rasterize_glyph(fs, p.key); });
            if (image) blit_glyph(ctx, *image, p.x, p.y, g.color.value_or(default_text_colour));
        }
    }
}

}  // namespace

void draw_text(Framebuffer& fb, FontSystem& fs, TextLayout& layout, int32_t x, int32_t y,
               Rect clip) {
    fb.damage.push_back(clip);
    shape_layout(fs, layout);
    // A layout made by hand, never shaped, has no revision to name it by.
    if (fb.recording && layout.revision != 0) {
        // A recording keeps the images it points at until the frame is
        // drawn, and the glyphs of a text drawn as it was last frame.
        const uint64_t key = group_key(layout, x, y, clip);
        if (replay_group(fb, key)) return;
        begin_group(fb);
        draw_glyphs(fb, fs, layout, x, y, clip);
        end_group(fb, key);
        return;
    }
    draw_glyphs(fb, fs, layout, x, y, clip);
    trim_glyph_cache(fb.glyph_cache);
}

}  // namespace tsry
