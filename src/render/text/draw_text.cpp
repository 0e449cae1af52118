// draw_text: walks the runs and glyphs of a layout and blits each cached image.
#include "render/text/draw_text.h"

#include "render/text/glyph_raster.h"

namespace tsry {

void draw_text(Framebuffer& fb, FontSystem& fs, TextLayout& layout, int32_t x, int32_t y,
               Rect clip) {
    fb.damage.push_back(clip);
    shape_layout(fs, layout);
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
    // A recording keeps the images it points at until the frame is drawn.
    if (!fb.recording) trim_glyph_cache(fb.glyph_cache);
}

}  // namespace tsry
