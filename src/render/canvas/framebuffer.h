// The Framebuffer: the software canvas every pixel of the window is painted
// into, with its drawing primitives and damage bookkeeping. The presenter
// copies the damaged area to the window once per frame.
//
// Colours are 0xRRGGBB in the low 24 bits. fill_rect stores the colour word
// as given (callers pass 0x00RRGGBB); blending always stores a top byte of 0.
// Text colours carry an alpha byte (0xAARRGGBB), read only by text drawing.
//
// Every primitive clips to the canvas but records the rectangle it was given,
// unclipped, as damage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "render/canvas/display_list.h"
#include "render/canvas/glyph_cache.h"
#include "render/canvas/rect.h"

namespace tsry {

// The background that new pixels take on a resize (the dark theme's bg).
inline constexpr uint32_t canvas_new_pixel = 0x211E1B;

struct Framebuffer {
    std::vector<uint32_t> pixels;      // row-major, index x + y * width; each 0x00RRGGBB
                                       // (empty while painting in place)
    GlyphCache glyph_cache;            // rasterised glyph images kept between frames
    std::vector<Rect> damage;          // every rectangle touched since take_damage, unclipped
    uint32_t width = 0;                // canvas width in pixels
    uint32_t height = 0;               // canvas height in pixels
    uint32_t* in_place = nullptr;      // set: the pixels are the window's own buffer, not `pixels`
    bool fresh_target = false;         // in place, on a target nothing has written to yet
    DisplayList* recording = nullptr;  // set: primitives are recorded there, not drawn
    // Drawing is further limited to these pixels (a band being redrawn).
    PixelSpan limit{0, 0, UINT32_MAX, UINT32_MAX};
    RetainedFrame retained;  // the last recorded frame, for the next one
};

// A rectangle clipped to the canvas and its limit.
inline PixelSpan drawable_span(const Framebuffer& fb, const Rect& r) {
    PixelSpan s = clip_to(r, fb.width, fb.height);
    s.x0 = std::max(s.x0, fb.limit.x0);
    s.y0 = std::max(s.y0, fb.limit.y0);
    s.x1 = std::min(s.x1, fb.limit.x1);
    s.y1 = std::min(s.y1, fb.limit.y1);
    return s;
}

// The canvas's pixels, wherever they live (width × height values).
inline uint32_t* pixel_data(Framebuffer& fb) {
    return fb.in_place ? fb.in_place : fb.pixels.data();
}
inline const uint32_t* pixel_data(const Framebuffer& fb) {
    return fb.in_place ? fb.in_place : fb.pixels.data();
}

// Sets the size. The same size is a no-op; otherwise pixels is truncated or
// extended to width × height (new entries canvas_new_pixel, kept entries keep
// their index) and the whole canvas is recorded as damage. A canvas that was
// painted in place gets pixels of its own again, all canvas_new_pixel.
void resize_framebuffer(Framebuffer& fb, uint32_t width, uint32_t height);

// Paints into target (exactly width × height values, the window's own
// buffer) from now on, so the frame needs no canvas of its own and no copy;
// the own pixels are freed. Records the whole canvas as damage. The target
// must stay valid until the next resize_framebuffer or paint_in_place.
void paint_in_place(Framebuffer& fb, uint32_t width, uint32_t height, std::span<uint32_t> target);

// A target paint_in_place has just given is fresh memory (a new window's
// shared buffer), and the first write to each of its pages is a page fault:
// 4-17 ms for a 1280 x 800 window, as long as the rest of the first frame's
// drawing. This writes colour into all of it on a few threads of its own
// (the faults of one address space are taken in parallel), so that cost
// overlaps the recording of the frame, and returns the threads. Until they
// are joined nothing may touch the pixels (painters that record do not).
// None when the target is not fresh.
std::vector<std::jthread> fill_fresh_target(Framebuffer& fb, uint32_t colour);

// Opaque fill: writes colour unchanged into the clipped rectangle.
void fill_rect(Framebuffer& fb, Rect rect, uint32_t colour);

// Opaque fill with anti-aliased corners of radius min(w / 2, h / 2, radius);
// corners are blended over what the canvas holds. Records the three bands and
// then the whole rectangle as damage (a plain fill_rect when the radius is 0).
void fill_rounded_rect(Framebuffer& fb, Rect rect, uint32_t radius, uint32_t colour);

// Translucent fill: blends colour at alpha (0-255) over the clipped rectangle.
void blend_rect(Framebuffer& fb, Rect rect, uint32_t colour, uint8_t alpha);

// fill_rounded_rect(rect, radius, border) and then fill_rounded_rect of rect
// shrunk by a pixel on each side, radius − 1, in fill: the same pixels, but
// the inside is written once. Records rect as damage.
void fill_framed_rounded_rect(Framebuffer& fb, Rect rect, uint32_t radius, uint32_t border,
                              uint32_t fill);

// blend_rect of every layer but the part inside hole, one after the other,
// in one pass: a pixel under n layers is read and written once, with the
// rounding of n blends. Records every layer as damage.
void blend_layers(Framebuffer& fb, std::span<const Rect> layers, Rect hole, uint32_t colour,
                  uint8_t alpha);

// Moves the damage list out and returns the bounding box of its rectangles
// clipped to the canvas; none when nothing non-empty was touched.
std::vector<Rect> take_damage(Framebuffer& fb);

// One channel of the blend formula: floor((src × a + dst × (255 − a)) / 255).
inline uint32_t blend_channel(uint32_t dst, uint32_t src, uint32_t alpha) {
    uint32_t v = src * alpha + dst * (255 - alpha);
    return (v + 1 + (v >> 8)) >> 8;  // exact floor(v / 255) for v <= 65025
}

// Blends the RGB of src over dst at alpha; the result's top byte is 0.
inline uint32_t blend_pixel(uint32_t dst, uint32_t src, uint32_t alpha) {
    return blend_channel((dst >> 16) & 0xFF, (src >> 16) & 0xFF, alpha) << 16 |
           blend_channel((dst >> 8) & 0xFF, (src >> 8) & 0xFF, alpha) << 8 |
           blend_channel(dst & 0xFF, src & 0xFF, alpha);
}

// ---- Text drawing support (draw_text itself lives in the text module) ----

// The drawing state of one text draw: its canvas, its origin and its clip.
// A pixel is drawn only inside clip (half-open) and inside the canvas.
struct TextDrawContext {
    Framebuffer* fb = nullptr;  // the canvas being drawn into
    int32_t x = 0;              // left of the text buffer on the canvas
    int32_t y = 0;              // top of the text buffer on the canvas
    Rect clip;                  // drawing is limited to this rectangle
};

// Blends one cached glyph image. (glyph_x, glyph_y) is the glyph's integer
// pen position relative to the context origin; image pixel (c, r) lands at
// (x + glyph_x + left + c, y + glyph_y - top + r). A mask blends colour's RGB
// with alpha = coverage (colour's alpha byte is ignored); a colour image
// blends its own RGB with its own alpha; a subpixel mask draws nothing.
void blit_glyph(const TextDrawContext& ctx, const GlyphImage& image, int32_t glyph_x,
                int32_t glyph_y, uint32_t colour);

// The rectangle callback of text drawing (decorations): blends the RGB of
// argb at its top byte as alpha over columns x + dx .. x + dx + w - 1 and
// rows y + dy .. y + dy + h - 1, clipped like glyphs. Alpha 0 draws nothing.
// Records no damage.
void blend_pixel_rect(const TextDrawContext& ctx, int32_t dx, int32_t dy, uint32_t w, uint32_t h,
                      uint32_t argb);

}  // namespace tsry
