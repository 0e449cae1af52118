// A frame painted as a list of drawing operations. While a Framebuffer
// records, its primitives append what they would draw instead of drawing it;
// the list is then compared with the last frame's and only the rows where
// the two differ are drawn, from the whole new list clipped to those rows.
// The rest of the canvas keeps the last frame's pixels. A key press that
// changes one line thus blends that line's glyphs and the status bar's,
// not the whole window's.
//
// An operation is taken as unchanged when an identical operation (kind,
// arguments, glyph image, drawn bounds) followed the same predecessor in the
// last frame, in the same order among the unchanged ones. What differs is drawn over the union of
// its old and its new bounds, grouped into bands of rows that do not overlap, so no pixel is
// blended twice. Of each band, only the part whose pixels came out other
// than the last frame's is left as damage for the window.
#pragma once

#include <cstdint>
#include <vector>

#include "render/canvas/glyph_cache.h"
#include "render/canvas/rect.h"

namespace tsry {

struct Framebuffer;

enum class DrawOpKind : uint8_t { Fill, Rounded, Framed, Blend, Layers, Glyph, PixelRect };

// One recorded primitive with its arguments.
struct DrawOp {
    DrawOpKind kind = DrawOpKind::Fill;
    Rect rect;               // the primitive's rectangle; Layers: the hole; text: the clip
    int32_t x = 0, y = 0;    // text: the draw's origin
    int32_t dx = 0, dy = 0;  // Glyph: the pen position; PixelRect: its offset
    uint32_t w = 0, h = 0;   // PixelRect: its size; Layers: first layer and count
    uint32_t radius = 0;     // Rounded, Framed
    uint32_t colour = 0;     // fill, blend or text colour; Framed: the border
    uint32_t extra = 0;      // Framed: the fill; Blend, Layers: the alpha
    const GlyphImage* image = nullptr;  // Glyph: valid while this frame is drawn
    PixelSpan bounds;                   // the canvas pixels it may change
    uint64_t key = 0;                   // identity of the operation, for the comparison
};

struct DisplayList {
    std::vector<DrawOp> ops;
    std::vector<Rect> layers;         // the rectangles of every Layers operation
    std::vector<uint64_t> pair_keys;  // each operation with its predecessor, for the comparison
};

// What the canvas keeps between recorded frames.
struct RetainedFrame {
    DisplayList last;  // the last frame drawn
    DisplayList next;  // the frame being recorded
    struct Slot {
        uint64_t key = 0;  // 0: empty
        size_t index = 0;  // the operation's place in its list
    };
    std::vector<Slot> table, next_table;  // open-addressed keys of `last` and `next`, reused
    std::vector<PixelSpan> spans;         // changed bounds, reused
    std::vector<uint32_t> saved;          // a band's pixels before it is drawn again, reused
    bool valid = false;                   // the canvas shows `last`
    bool full = true;                     // this frame draws everything
};

// Starts recording a frame. After a resize, a new target or an
// invalidation the whole canvas is drawn.
void begin_recorded_frame(Framebuffer& fb);

// Ends the recording: draws the changed bands (or everything), leaves as
// the canvas's damage the part of each band whose pixels changed (all of
// it for a frame drawn whole, and for a band of a quarter of a window or
// more), and keeps the list for the next frame. The glyph
// cache is trimmed after the drawing.
void finish_recorded_frame(Framebuffer& fb);

// The canvas or its window no longer shows the last recorded frame (a failed
// present, a draw outside a recording): the next frame draws everything.
void invalidate_recorded_frame(Framebuffer& fb);

// Appends an operation to the recording list, keyed and bounded.
void record_op(Framebuffer& fb, DrawOp op);
void record_layers(Framebuffer& fb, const Rect* layers, size_t count, Rect hole, uint32_t colour,
                   uint8_t alpha);

}  // namespace tsry
