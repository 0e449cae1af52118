// label: canvas
// A recorded frame drawn over the last one, only where the two differ, must
// leave the same pixels as the frame drawn whole on a fresh canvas; and it
// must draw no more than the rows that changed, and report as damage only
// the pixels that did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/canvas/framebuffer.h"
#include "support/damage_edges.h"

namespace tsry {
namespace {

constexpr uint32_t kW = 64, kH = 48;

using Paint = std::function<void(Framebuffer&)>;

void bg(Framebuffer& fb) {
    fill_rect(fb, Rect{0, 0, kW, kH}, 0x202020);
}

// A glyph image: a filled-in mask with a soft edge.
GlyphImage mask(uint32_t w, uint32_t h) {
    GlyphImage g;
    g.width = w;
    g.height = h;
    g.top = static_cast<int32_t>(h);
    g.data.assign(size_t{w} * h, 255);
    for (uint32_t r = 0; r < h; ++r) g.data[size_t{r} * w] = 90;
    return g;
}

void recorded(Framebuffer& fb, const Paint& paint) {
    begin_recorded_frame(fb);
    paint(fb);
    finish_recorded_frame(fb);
}

std::vector<uint32_t> whole(const Paint& paint) {
    Framebuffer fb;
    resize_framebuffer(fb, kW, kH);
    paint(fb);
    return fb.pixels;
}

uint64_t damaged_rows(const Framebuffer& fb) {
    uint64_t rows = 0;
    for (const Rect& r : fb.damage) rows += r.h;
    return rows;
}

// What is wrong with a frame's damage against the pixels it changed: a
// changed pixel outside every damaged rectangle (the window would keep the
// old one), or a rectangle with an edge on which no pixel changed (pixels
// sent to the window that it shows already). Empty when the damage is the
// tight box of each group of changes.
std::string damage_fault(const std::vector<uint32_t>& before, const Framebuffer& fb) {
    auto changed = [&](uint32_t x, uint32_t y) {
        return before[x + size_t{y} * kW] != fb.pixels[x + size_t{y} * kW];
    };
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            if (!changed(x, y)) continue;
            bool inside = false;
            for (const Rect& r : fb.damage)
                inside = inside || (int64_t{x} >= r.x && int64_t{x} < rect_right(r) &&
                                    int64_t{y} >= r.y && int64_t{y} < rect_bottom(r));
            if (!inside)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                       " changed outside the damage";
        }
    for (const Rect& r : fb.damage) {
        if (!every_edge_changed(changed, static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y),
                                r.w, r.h))
            return "damage " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                   std::to_string(r.w) + "x" + std::to_string(r.h) +
                   " has an edge where nothing changed";
    }
    return {};
}

TEST(DisplayList, DrawingOnlyTheChangesLeavesTheWholeFrame) {
    const GlyphImage a = mask(5, 7), b = mask(6, 7);
    auto rect = [](int32_t x, int32_t y, uint32_t c) {
        return [=](Framebuffer& fb) { fill_rect(fb, Rect{x, y, 10, 6}, c); };
    };
    auto blend = [](int32_t x, int32_t y, uint32_t c) {
        return [=](Framebuffer& fb) { blend_rect(fb, Rect{x, y, 12, 8}, c, 120); };
    };
    auto text = [](const GlyphImage& g, int32_t x, int32_t y) {
        return [&g, x, y](Framebuffer& fb) {
            blit_glyph(TextDrawContext{&fb, 0, 0, Rect{0, 0, kW, kH}}, g, x, y, 0xFFE0C0);
        };
    };
    auto frame = [](std::vector<Paint> parts) {
        return [parts = std::move(parts)](Framebuffer& fb) {
            bg(fb);
            for (const Paint& p : parts) p(fb);
        };
    };
    struct Case {
        std::string what;
        Paint before, after;
        uint64_t max_rows;  // rows the second frame may draw
    };
    const Case cases[] = {
        {"nothing changes", frame({rect(4, 4, 0xFF0000), text(a, 20, 30)}),
         frame({rect(4, 4, 0xFF0000), text(a, 20, 30)}), 0},
        {"a glyph is added on a line",
         frame({rect(4, 2, 0x00FF00), text(a, 10, 30), text(a, 16, 30)}),
         frame({rect(4, 2, 0x00FF00), text(a, 10, 30), text(b, 16, 30), text(a, 23, 30)}), 7},
        {"a rectangle moves", frame({rect(4, 4, 0xFF0000)}), frame({rect(30, 30, 0xFF0000)}), 12},
        // The one after it follows another now, but nothing under or over
        // it changed: it is not drawn again. (A typed key's moved caret had
        // the next line drawn again.)
        {"a rectangle goes", frame({rect(4, 4, 0xFF0000), rect(20, 30, 0xFF)}),
         frame({rect(20, 30, 0xFF)}), 6},
        {"a caret moves along its line, above another",
         frame({text(a, 10, 20), rect(10, 14, 0xD9AA72), text(b, 10, 40)}),
         frame({text(a, 10, 20), rect(16, 14, 0xD9AA72), text(b, 10, 40)}), 6},
        {"two overlapping blends swap", frame({blend(4, 4, 0xFF0000), blend(8, 6, 0x0000FF)}),
         frame({blend(8, 6, 0x0000FF), blend(4, 4, 0xFF0000)}), kH},
        // Runs of unchanged operations whose order between them changes:
        // the second run's tail lies under the first run's tail afterwards.
        {"runs of operations change places",
         frame({rect(0, 0, 0x111111), blend(20, 20, 0xFF0000), rect(40, 0, 0x222222),
                blend(24, 22, 0x00FF00)}),
         frame({rect(40, 0, 0x222222), blend(24, 22, 0x00FF00), rect(0, 0, 0x111111),
                blend(20, 20, 0xFF0000)}),
         kH},
        {"a blend drawn twice, then once", frame({blend(4, 4, 0xFFFFFF), blend(4, 4, 0xFFFFFF)}),
         frame({blend(4, 4, 0xFFFFFF)}), 8},
        {"a translucent layer over everything", frame({rect(4, 4, 0xFF0000), text(a, 20, 30)}),
         frame({rect(4, 4, 0xFF0000), text(a, 20, 30),
                [](Framebuffer& fb) {
                    const Rect layers[] = {{0, 0, kW, kH}, {10, 10, 20, 20}};
                    blend_layers(fb, layers, Rect{12, 12, 4, 4}, 0x000000, 100);
                }}),
         kH},
        {"a rounded box changes colour", frame({[](Framebuffer& fb) {
             fill_framed_rounded_rect(fb, {8, 8, 30, 20}, 6, 0xFF, 0xF0);
         }}),
         frame({[](Framebuffer& fb) {
             fill_framed_rounded_rect(fb, {8, 8, 30, 20}, 6, 0xFF, 0xF1);
         }}),
         20},
    };
    for (const Case& c : cases) {
        Framebuffer fb;
        resize_framebuffer(fb, kW, kH);
        recorded(fb, c.before);
        EXPECT_TRUE(fb.pixels == whole(c.before)) << c.what << ": the first frame";
        recorded(fb, c.after);
        EXPECT_TRUE(fb.pixels == whole(c.after)) << c.what;
        EXPECT_LE(fb.retained.rows_drawn, c.max_rows) << c.what;
        EXPECT_LE(damaged_rows(fb), c.max_rows) << c.what;
    }
}

// Typing: each frame is compared with the one before, which was itself
// drawn in parts (or whole, after the invalidation in the middle), so what a
// frame keeps of its comparison for the next must still describe it.
TEST(DisplayList, EveryFrameOfALongRunDrawnInPartsLeavesItsWholeFrame) {
    const GlyphImage a = mask(5, 7), b = mask(6, 7);
    auto line = [&](int typed, int caret_x) -> Paint {
        return [&a, &b, typed, caret_x](Framebuffer& fb) {
            bg(fb);
            fill_rect(fb, Rect{0, 40, kW, 8}, 0x303030);  // a status bar
            for (int i = 0; i < typed; ++i)
                blit_glyph(TextDrawContext{&fb, 0, 0, Rect{0, 0, kW, kH}}, i % 2 ? b : a, 2 + 6 * i,
                           20, 0xFFE0C0);
            fill_rect(fb, Rect{caret_x, 12, 2, 10}, 0xD9AA72);
            blend_rect(fb, Rect{0, 41, static_cast<uint32_t>(4 + 3 * typed), 6}, 0xFFFFFF, 80);
        };
    };
    const std::vector<Paint> frames = {line(0, 2),  line(1, 8),  line(2, 14), line(1, 8),
                                       line(1, 30), line(3, 20), line(3, 20), line(0, 2),
                                       line(4, 26), line(2, 14)};
    Framebuffer fb;
    resize_framebuffer(fb, kW, kH);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 5) invalidate_recorded_frame(fb);
        recorded(fb, frames[i]);
        EXPECT_TRUE(fb.pixels == whole(frames[i])) << "frame " << i;
    }
}

// Frames that each differ from the one before by a few operations added,
// dropped, changed or moved anywhere in the list, overlapping and
// translucent ones among them: every frame drawn in parts must equal it
// drawn whole.
TEST(DisplayList, RandomSmallChangesFromFrameToFrameLeaveEachWholeFrame) {
    const GlyphImage g = mask(5, 7);
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto below = [&](uint64_t n) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed % n;
    };
    struct Op {
        int kind;
        int32_t x, y;
        uint32_t colour;
    };
    auto random_op = [&] {
        return Op{static_cast<int>(below(3)), static_cast<int32_t>(below(kW)) - 6,
                  static_cast<int32_t>(below(kH)) - 4, static_cast<uint32_t>(below(4)) * 0x3F3F3F};
    };
    auto paint_of = [&g](std::vector<Op> ops) -> Paint {
        return [&g, ops = std::move(ops)](Framebuffer& fb) {
            bg(fb);
            for (const Op& o : ops) {
                if (o.kind == 0) fill_rect(fb, Rect{o.x, o.y, 9, 5}, o.colour);
                if (o.kind == 1) blend_rect(fb, Rect{o.x, o.y, 11, 7}, o.colour | 0x102030, 100);
                if (o.kind == 2)
                    blit_glyph(TextDrawContext{&fb, 0, 0, Rect{0, 0, kW, kH}}, g, o.x, o.y + 7,
                               o.colour | 0x808080);
            }
        };
    };
    std::vector<Op> ops;
    for (int i = 0; i < 30; ++i) ops.push_back(random_op());
    Framebuffer fb;
    resize_framebuffer(fb, kW, kH);
    for (int frame = 0; frame < 300; ++frame) {
        for (uint64_t changes = 1 + below(3); changes > 0; --changes) {
            const size_t at = below(ops.size() + 1);
            switch (below(4)) {
                case 0:
                    ops.insert(ops.begin() + static_cast<std::ptrdiff_t>(at), random_op());
                    break;
                case 1:
                    if (at < ops.size()) ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                case 2:
                    if (at < ops.size()) ops[at] = random_op();
                    break;
                default:
                    if (at + 1 < ops.size()) std::swap(ops[at], ops[at + 1]);
                    break;
            }
        }
        const Paint paint = paint_of(ops);
        const std::vector<uint32_t> before = fb.pixels;
        recorded(fb, paint);
        ASSERT_TRUE(fb.pixels == whole(paint)) << "frame " << frame;
        if (frame > 0) {
            ASSERT_EQ(damage_fault(before, fb), "") << "frame " << frame;
        }
    }
}

// Operations that differ from the last frame's but draw the same pixels
// leave no damage, and a change leaves as damage the box of the pixels it
// changed, not its band: the window is sent only what it does not show.
TEST(DisplayList, OnlyThePixelsThatChangedAreLeftAsDamage) {
    const GlyphImage a = mask(5, 7), b = mask(6, 7);
    auto glyph = [](const GlyphImage& g, int32_t x, int32_t y, uint32_t c) {
        return [&g, x, y, c](Framebuffer& fb) {
            blit_glyph(TextDrawContext{&fb, 0, 0, Rect{0, 0, kW, kH}}, g, x, y, c);
        };
    };
    auto frame = [](std::vector<Paint> parts) {
        return [parts = std::move(parts)](Framebuffer& fb) {
            bg(fb);
            for (const Paint& p : parts) p(fb);
        };
    };
    auto fill = [](Rect r, uint32_t c) { return [=](Framebuffer& fb) { fill_rect(fb, r, c); }; };
    struct Case {
        std::string what;
        Paint before, after;
        size_t rects;  // damaged rectangles the second frame leaves
    };
    const Case cases[] = {
        {"a fill split in two of the same colour", frame({fill({4, 4, 10, 6}, 0xFF0000)}),
         frame({fill({4, 4, 5, 6}, 0xFF0000), fill({9, 4, 5, 6}, 0xFF0000)}), 0},
        {"a glyph drawn in the colour beneath it", frame({glyph(a, 10, 20, 0xFFE0C0)}),
         frame({glyph(a, 10, 20, 0xFFE0C0), glyph(b, 30, 20, 0x202020)}), 0},
        {"a glyph changes on a line of glyphs",
         frame({glyph(a, 2, 20, 0xFFE0C0), glyph(a, 8, 20, 0xFFE0C0), glyph(a, 14, 20, 0xFFE0C0)}),
         frame({glyph(a, 2, 20, 0xFFE0C0), glyph(b, 8, 20, 0xFFE0C0), glyph(a, 14, 20, 0xFFE0C0)}),
         1},
        {"a line's glyphs and a status bar's cell",
         frame({glyph(a, 2, 10, 0xFFE0C0), fill({0, 40, kW, 8}, 0x303030),
                fill({50, 41, 6, 6}, 0x505050)}),
         frame({glyph(a, 2, 10, 0xFFE0C0), glyph(a, 8, 10, 0xFFE0C0),
                fill({0, 40, kW, 8}, 0x303030), fill({50, 41, 6, 6}, 0x606060)}),
         2},
    };
    for (const Case& c : cases) {
        Framebuffer fb;
        resize_framebuffer(fb, kW, kH);
        recorded(fb, c.before);
        const std::vector<uint32_t> before = fb.pixels;
        recorded(fb, c.after);
        EXPECT_TRUE(fb.pixels == whole(c.after)) << c.what;
        EXPECT_EQ(damage_fault(before, fb), "") << c.what;
        EXPECT_EQ(fb.damage.size(), c.rects) << c.what;
    }
}

TEST(DisplayList, ACanvasNotShowingTheLastFrameIsDrawnWhole) {
    const Paint paint = [](Framebuffer& fb) {
        bg(fb);
        blend_rect(fb, Rect{4, 4, 20, 20}, 0xFFFFFF, 60);
    };
    struct Case {
        std::string what;
        std::function<void(Framebuffer&)> between;
    };
    const Case cases[] = {
        {"resized", [](Framebuffer& fb) { resize_framebuffer(fb, kW, kH + 1); }},
        {"invalidated",
         [](Framebuffer& fb) {
             fill_rect(fb, Rect{0, 0, kW, kH}, 0x123456);
             invalidate_recorded_frame(fb);
         }},
        {"given a new target",
         [](Framebuffer& fb) {
             static std::vector<uint32_t> target;
             target.assign(size_t{kW} * kH, 0xABCDEF);
             paint_in_place(fb, kW, kH, target);
         }},
    };
    for (const Case& c : cases) {
        Framebuffer fb;
        resize_framebuffer(fb, kW, kH);
        recorded(fb, paint);
        c.between(fb);
        recorded(fb, paint);
        Framebuffer fresh;
        resize_framebuffer(fresh, fb.width, fb.height);
        paint(fresh);
        const std::vector<uint32_t> got(pixel_data(fb),
                                        pixel_data(fb) + size_t{fb.width} * fb.height);
        EXPECT_TRUE(got == fresh.pixels) << c.what;
        ASSERT_EQ(fb.damage.size(), 1u) << c.what;
        EXPECT_EQ(fb.damage[0], (Rect{0, 0, fb.width, fb.height})) << c.what;
    }
}

}  // namespace
}  // namespace tsry
