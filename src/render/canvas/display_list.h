// A frame painted as a list of drawing operations. While a Framebuffer
// records, its primitives append what they would draw instead of drawing it;
// the list is then compared with the last frame's and only the rows where
// the two differ are drawn, from the whole new list clipped to those rows.
// The rest of the canvas keeps the last frame's pixels. A key press that
// changes one line thus blends that line's glyphs and the status bar's,
// not the whole window's.
//
// An operation is taken as unchanged when the last frame had an identical
// operation (kind, arguments, glyph image, drawn bounds), in the same order
// among the unchanged ones. What differs is drawn over the union of its old
// and its new bounds, grouped into bands of rows that do not overlap, so no
// pixel is blended twice; every operation that meets a band is drawn in it,
// in order, unchanged ones too. Of each band, only the part whose pixels came out other
// than the last frame's is left as damage for the window.
//
// A text drawn again as it was (the same laid-out text at the same place)
// is recorded as one group: its glyph operations, kept from the frame that
// recorded them, stand in the list as a single operation with their union
// as bounds. A frame after a typed key thus walks and compares the glyphs of
// the one line that changed, not those of every line shown.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/canvas/glyph_cache.h"
#include "render/canvas/rect.h"

namespace tsry {

struct Framebuffer;

enum class DrawOpKind : uint8_t { Fill, Rounded, Framed, Blend, Layers, Glyph, PixelRect, Group };

// One recorded primitive with its arguments.
struct DrawOp {
    DrawOpKind kind = DrawOpKind::Fill;
    Rect rect;               // the primitive's rectangle; Layers: the hole; text: the clip
    int32_t x = 0, y = 0;    // text: the draw's origin
    int32_t dx = 0, dy = 0;  // Glyph: the pen position; PixelRect: its offset
    uint32_t w = 0, h = 0;   // PixelRect: its size; Layers: first layer and count; Group: its index
    uint32_t radius = 0;     // Rounded, Framed
    uint32_t colour = 0;     // fill, blend or text colour; Framed: the border
    uint32_t extra = 0;      // Framed: the fill; Blend, Layers: the alpha
    const GlyphImage* image = nullptr;  // Glyph: valid while this frame is drawn
    PixelSpan bounds;                   // the canvas pixels it may change
    uint64_t key = 0;                   // identity of the operation, for the comparison
};

// The glyph operations of one text draw, as a Group operation replays them.
using OpGroup = std::shared_ptr<const std::vector<DrawOp>>;

struct DisplayList {
    std::vector<DrawOp> ops;
    std::vector<Rect> layers;         // the rectangles of every Layers operation
    std::vector<OpGroup> groups;      // the operations of every Group operation
    std::vector<uint64_t> list_keys;  // each operation's key in the comparison
};

// A group kept for the next frames: replayed while the frame's canvas size
// and glyph images are those it was recorded with.
struct KeptGroup {
    OpGroup ops;
    PixelSpan bounds;                // the union of the operations' bounds
    uint64_t key = 0;                // the Group operation's key
    uint64_t generation = 0;         // of the glyph cache whose images the operations point at
    uint32_t width = 0, height = 0;  // the canvas's size
    uint64_t frame = 0;              // the last frame that recorded or replayed it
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
    // The text draws of the last frame by their callers' keys; a group not
    // drawn in a frame is dropped when the frame ends.
    std::unordered_map<uint64_t, KeptGroup> kept;
    uint64_t frame = 0;             // counts the recorded frames
    size_t group_start = SIZE_MAX;  // the first operation of the group being recorded
    uint64_t rows_drawn = 0;        // rows of the bands the last frame drew (diagnostics)
    bool valid = false;             // the canvas shows `last`
    bool full = true;               // this frame draws everything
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

// Groups of operations under a key of the caller's, which must name what
// they draw exactly (the same key: the same operations, on a canvas of the
// same size with the same glyph images). While recording:
// `replay_group` appends the group kept under the key and returns true, or
// returns false when there is none; between `begin_group` and `end_group`
// the operations recorded (glyphs and pixel rectangles only) become the
// group kept under the key.
bool replay_group(Framebuffer& fb, uint64_t key);
// A step of such a key: h with v mixed in.
uint64_t mix_key(uint64_t h, uint64_t v);
void begin_group(Framebuffer& fb);
void end_group(Framebuffer& fb, uint64_t key);
void record_layers(Framebuffer& fb, const Rect* layers, size_t count, Rect hole, uint32_t colour,
                   uint8_t alpha);

}  // namespace tsry
