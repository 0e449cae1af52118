// Recording, comparison and banded redrawing of a frame's operations.
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/check.h"
#include "render/canvas/framebuffer.h"
#include "render/canvas/saturate.h"

namespace tsry {
namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 27);
}

uint64_t pack(int32_t a, int32_t b) {
    return uint64_t{static_cast<uint32_t>(a)} << 32 | static_cast<uint32_t>(b);
}

uint64_t key_of(const DrawOp& op, uint64_t generation) {
    uint64_t h = mix(0x51ED270B, static_cast<uint64_t>(op.kind));
    h = mix(h, pack(op.rect.x, op.rect.y));
    h = mix(h, uint64_t{op.rect.w} << 32 | op.rect.h);
    h = mix(h, pack(op.x, op.y));
    h = mix(h, pack(op.dx, op.dy));
    h = mix(h, uint64_t{op.w} << 32 | op.h);
    h = mix(h, uint64_t{op.radius} << 32 | op.colour);
    h = mix(h, op.extra);
    if (op.image) {
        h = mix(h, reinterpret_cast<uintptr_t>(op.image));
        h = mix(h, generation);
    }
    return h;
}

PixelSpan intersect_spans(PixelSpan a, const PixelSpan& b) {
    a.x0 = std::max(a.x0, b.x0);
    a.y0 = std::max(a.y0, b.y0);
    a.x1 = std::min(a.x1, b.x1);
    a.y1 = std::min(a.y1, b.y1);
    return a;
}

bool meets(const PixelSpan& a, const PixelSpan& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The pixels a recorded operation may change.
PixelSpan bounds_of(const Framebuffer& fb, const DrawOp& op, const DisplayList& list) {
    const uint32_t w = fb.width, h = fb.height;
    switch (op.kind) {
        case DrawOpKind::Fill:
        case DrawOpKind::Rounded:
        case DrawOpKind::Framed:
        case DrawOpKind::Blend:
            return clip_to(op.rect, w, h);
        case DrawOpKind::Layers: {
            PixelSpan u{w, h, 0, 0};
            for (uint32_t i = 0; i < op.h; ++i) {
                const PixelSpan s = clip_to(list.layers[op.w + i], w, h);
                if (s.empty()) continue;
                u = PixelSpan{std::min(u.x0, s.x0), std::min(u.y0, s.y0), std::max(u.x1, s.x1),
                              std::max(u.y1, s.y1)};
            }
            return u.empty() ? PixelSpan{} : u;
        }
        case DrawOpKind::Glyph: {
            const GlyphImage& g = *op.image;
            const Rect box{clamp_coord(int64_t{op.x} + op.dx + g.left),
                           clamp_coord(int64_t{op.y} + op.dy - g.top), g.width, g.height};
            return intersect_spans(clip_to(box, w, h), clip_to(op.rect, w, h));
        }
        case DrawOpKind::PixelRect: {
            const Rect box{clamp_coord(int64_t{op.x} + op.dx), clamp_coord(int64_t{op.y} + op.dy),
                           op.w, op.h};
            return intersect_spans(clip_to(box, w, h), clip_to(op.rect, w, h));
        }
        case DrawOpKind::Group:
            return op.bounds;  // the union of its operations', set when it was recorded
    }
    return PixelSpan{};
}

void draw_op(Framebuffer& fb, const DrawOp& op, const DisplayList& list) {
    const TextDrawContext ctx{&fb, op.x, op.y, op.rect};
    switch (op.kind) {
        case DrawOpKind::Fill:
            return fill_rect(fb, op.rect, op.colour);
        case DrawOpKind::Rounded:
            return fill_rounded_rect(fb, op.rect, op.radius, op.colour);
        case DrawOpKind::Framed:
            return fill_framed_rounded_rect(fb, op.rect, op.radius, op.colour, op.extra);
        case DrawOpKind::Blend:
            return blend_rect(fb, op.rect, op.colour, static_cast<uint8_t>(op.extra));
        case DrawOpKind::Layers:
            return blend_layers(fb, std::span<const Rect>(list.layers.data() + op.w, op.h), op.rect,
                                op.colour, static_cast<uint8_t>(op.extra));
        case DrawOpKind::Glyph:
            return blit_glyph(ctx, *op.image, op.dx, op.dy, op.colour);
        case DrawOpKind::PixelRect:
            return blend_pixel_rect(ctx, op.dx, op.dy, op.w, op.h, op.colour);
        case DrawOpKind::Group:
            // A group holds glyphs and pixel rectangles only, none of which
            // reads the list.
            for (const DrawOp& inner : *list.groups[op.w])
                if (meets(inner.bounds, fb.limit)) draw_op(fb, inner, list);
            return;
    }
}

// The key an operation is looked up by (never 0, the empty slot's). Its
// predecessor is no part of it: an operation drawn as it was needs no
// redrawing because the one before it changed, as every operation that
// meets a changed one's bounds is drawn again with it, in order. (The caret
// moved by a typed key had the next line drawn again on every key.)
uint64_t own_key(const std::vector<DrawOp>& ops, size_t i) {
    return ops[i].key | 1;
}

uint64_t probe_start(uint64_t k, size_t size) {
    return (k ^ (k >> 32)) & (size - 1);
}

// The operations [from, to) of a list.
struct OpRange {
    size_t from = 0, to = 0;
};

// Keys the operations of `range`, a repeated operation getting a key of its
// own for each time it repeats, and fills
// `table` (a power of two in size, key 0 for empty) with key and index.
void key_list(DisplayList& list, OpRange range, std::vector<RetainedFrame::Slot>& table) {
    const std::vector<DrawOp>& ops = list.ops;
    size_t size = 64;
    while (size < (range.to - range.from) * 2) size *= 2;
    table.assign(size, RetainedFrame::Slot{});
    list.list_keys.resize(ops.size());
    for (size_t i = range.from; i < range.to; ++i) {
        uint64_t k = own_key(ops, i);
        size_t at = probe_start(k, size);
        while (table[at].key != 0) {
            if (table[at].key == k) {
                k = mix(k, 0x7F4A7C15) | 1;
                at = probe_start(k, size);
            } else {
                at = (at + 1) & (size - 1);
            }
        }
        table[at] = RetainedFrame::Slot{k, i};
        list.list_keys[i] = k;
    }
}

// The index in the table's list of the operation keyed k, if there is one.
std::optional<size_t> find_key(const std::vector<RetainedFrame::Slot>& table, uint64_t k) {
    const size_t size = table.size();
    for (size_t at = probe_start(k, size);; at = (at + 1) & (size - 1)) {
        if (table[at].key == k) return table[at].index;
        if (table[at].key == 0) return std::nullopt;
    }
}

// The bounds of every operation of `range` that the other list's table has
// not, or has in another order than the operations kept before it.
void add_changed(RetainedFrame& r, const DisplayList& list, OpRange range,
                 const std::vector<RetainedFrame::Slot>& other) {
    const std::vector<DrawOp>& ops = list.ops;
    size_t highest = 0;
    bool any = false;
    for (size_t i = range.from; i < range.to; ++i) {
        if (ops[i].bounds.empty()) continue;
        const std::optional<size_t> there = find_key(other, list.list_keys[i]);
        if (there && (!any || *there > highest)) {
            highest = *there;
            any = true;
            continue;
        }
        r.spans.push_back(ops[i].bounds);
    }
}

// The middle parts of the two lists: what is left once the longest run of
// operations they start with alike and the longest they end with alike are
// set aside. The
// frames of a key press share nearly all their operations that way, found
// in one pass over each end; only the middles are matched by key.
std::pair<OpRange, OpRange> middles(const std::vector<DrawOp>& last,
                                    const std::vector<DrawOp>& next) {
    const size_t m = last.size(), n = next.size();
    size_t head = 0;
    while (head < m && head < n && last[head].key == next[head].key) ++head;
    size_t tail = 0;
    while (tail < m - head && tail < n - head && last[m - 1 - tail].key == next[n - 1 - tail].key)
        ++tail;
    return {OpRange{head, m - tail}, OpRange{head, n - tail}};
}

// Bands of rows no two of which overlap: the changed spans merged where
// their rows meet or nearly meet, at most kMaxBands of them.
constexpr uint32_t kBandGap = 16;
constexpr size_t kMaxBands = 8;

void merge_into_bands(std::vector<PixelSpan>& spans) {
    std::sort(spans.begin(), spans.end(),
              [](const PixelSpan& a, const PixelSpan& b) { return a.y0 < b.y0; });
    size_t n = 0;
    for (const PixelSpan& s : spans) {
        if (n > 0 && s.y0 <= spans[n - 1].y1 + kBandGap) {
            PixelSpan& b = spans[n - 1];
            b = PixelSpan{std::min(b.x0, s.x0), b.y0, std::max(b.x1, s.x1), std::max(b.y1, s.y1)};
        } else {
            spans[n++] = s;
        }
    }
    spans.resize(n);
    while (spans.size() > kMaxBands) {
        // Join the two neighbours with the smallest gap between them.
        size_t best = 0;
        for (size_t i = 1; i + 1 < spans.size(); ++i)
            if (spans[i + 1].y0 - spans[i].y1 < spans[best + 1].y0 - spans[best].y1) best = i;
        PixelSpan& a = spans[best];
        const PixelSpan& b = spans[best + 1];
        a = PixelSpan{std::min(a.x0, b.x0), a.y0, std::max(a.x1, b.x1), b.y1};
        spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
}

// Keeps a copy of the band's pixels, as the last frame left them.
void save_band(const Framebuffer& fb, const PixelSpan& band, std::vector<uint32_t>& saved) {
    const uint32_t w = band.x1 - band.x0;
    saved.resize(size_t{w} * (band.y1 - band.y0));
    const uint32_t* px = pixel_data(fb);
    for (uint32_t y = band.y0; y < band.y1; ++y)
        std::memcpy(saved.data() + size_t{y - band.y0} * w, px + size_t{y} * fb.width + band.x0,
                    w * sizeof(uint32_t));
}

// The part of the band whose pixels differ from the saved ones: the bounding
// box of the changed pixels, empty when the band was drawn as it was.
PixelSpan changed_part(const Framebuffer& fb, const PixelSpan& band,
                       const std::vector<uint32_t>& saved) {
    const uint32_t w = band.x1 - band.x0;
    const uint32_t* px = pixel_data(fb);
    PixelSpan c{band.x1, band.y1, band.x0, band.y0};
    for (uint32_t y = band.y0; y < band.y1; ++y) {
        const uint32_t* now = px + size_t{y} * fb.width + band.x0;
        const uint32_t* was = saved.data() + size_t{y - band.y0} * w;
        if (std::memcmp(now, was, w * sizeof(uint32_t)) == 0) continue;
        uint32_t first = 0, last = w;
        while (now[first] == was[first]) ++first;
        while (now[last - 1] == was[last - 1]) --last;
        c = PixelSpan{std::min(c.x0, band.x0 + first), std::min(c.y0, y),
                      std::max(c.x1, band.x0 + last), y + 1};
    }
    return c.empty() ? PixelSpan{} : c;
}

}  // namespace

void record_op(Framebuffer& fb, DrawOp op) {
    DisplayList& list = *fb.recording;
    op.bounds = bounds_of(fb, op, list);
    op.key = key_of(op, fb.glyph_cache.generation);
    list.ops.push_back(op);
}

void record_layers(Framebuffer& fb, const Rect* layers, size_t count, Rect hole, uint32_t colour,
                   uint8_t alpha) {
    DisplayList& list = *fb.recording;
    DrawOp op{.kind = DrawOpKind::Layers,
              .rect = hole,
              .w = static_cast<uint32_t>(list.layers.size()),
              .h = static_cast<uint32_t>(count),
              .colour = colour,
              .extra = alpha,
              .bounds = {},
              .key = 0};
    list.layers.insert(list.layers.end(), layers, layers + count);
    op.bounds = bounds_of(fb, op, list);
    uint64_t k = key_of(op, 0);
    for (size_t i = 0; i < count; ++i) {
        k = mix(k, pack(layers[i].x, layers[i].y));
        k = mix(k, uint64_t{layers[i].w} << 32 | layers[i].h);
    }
    op.key = k;
    list.ops.push_back(op);
}

uint64_t mix_key(uint64_t h, uint64_t v) {
    return mix(h, v);
}

bool replay_group(Framebuffer& fb, uint64_t key) {
    if (fb.recording == nullptr) return false;
    RetainedFrame& r = fb.retained;
    const auto it = r.kept.find(key);
    if (it == r.kept.end()) return false;
    KeptGroup& g = it->second;
    if (g.generation != fb.glyph_cache.generation || g.width != fb.width || g.height != fb.height)
        return false;
    g.frame = r.frame;
    if (g.ops->empty()) return true;
    DisplayList& list = *fb.recording;
    DrawOp op;
    op.kind = DrawOpKind::Group;
    op.w = static_cast<uint32_t>(list.groups.size());
    op.bounds = g.bounds;
    op.key = g.key;
    list.ops.push_back(op);
    list.groups.push_back(g.ops);
    return true;
}

void begin_group(Framebuffer& fb) {
    if (fb.recording != nullptr) fb.retained.group_start = fb.recording->ops.size();
}

void end_group(Framebuffer& fb, uint64_t key) {
    RetainedFrame& r = fb.retained;
    const size_t from = std::exchange(r.group_start, SIZE_MAX);
    if (fb.recording == nullptr || from == SIZE_MAX) return;
    std::vector<DrawOp>& ops = fb.recording->ops;
    TSRY_CHECK(from <= ops.size(), "a group starts past the recorded operations");
    auto inner = std::make_shared<std::vector<DrawOp>>(
        ops.begin() + static_cast<std::ptrdiff_t>(from), ops.end());
    ops.resize(from);
    PixelSpan u{fb.width, fb.height, 0, 0};
    uint64_t k = mix(0x6A09E667, inner->size());
    for (const DrawOp& op : *inner) {
        TSRY_CHECK(op.kind == DrawOpKind::Glyph || op.kind == DrawOpKind::PixelRect,
                   "a group holds glyphs and pixel rectangles only");
        k = mix(k, op.key);
        if (op.bounds.empty()) continue;
        u = PixelSpan{std::min(u.x0, op.bounds.x0), std::min(u.y0, op.bounds.y0),
                      std::max(u.x1, op.bounds.x1), std::max(u.y1, op.bounds.y1)};
    }
    // A group that draws nothing is kept empty, so that the next frame
    // need not walk its text again to find that out.
    if (u.empty()) inner->clear();
    KeptGroup& g = r.kept[key];
    g = KeptGroup{.ops = std::move(inner),
                  .bounds = u.empty() ? PixelSpan{} : u,
                  .key = k,
                  .generation = fb.glyph_cache.generation,
                  .width = fb.width,
                  .height = fb.height,
                  .frame = r.frame};
    replay_group(fb, key);
}

void begin_recorded_frame(Framebuffer& fb) {
    RetainedFrame& r = fb.retained;
    r.full = !r.valid;
    fb.damage.clear();
    r.next.ops.clear();
    r.next.layers.clear();
    r.next.groups.clear();
    ++r.frame;
    r.group_start = SIZE_MAX;
    fb.recording = &r.next;
}

void finish_recorded_frame(Framebuffer& fb) {
    RetainedFrame& r = fb.retained;
    fb.recording = nullptr;
    const std::vector<DrawOp>& ops = r.next.ops;
    const PixelSpan whole{0, 0, fb.width, fb.height};
    // Only a frame that starts by covering the whole canvas can be drawn in
    // parts: elsewhere its pixels would depend on what was there before.
    bool covers = false;
    if (!ops.empty() && ops.front().kind == DrawOpKind::Fill) {
        const PixelSpan& first = ops.front().bounds;
        covers = first.x0 == 0 && first.y0 == 0 && first.x1 == fb.width && first.y1 == fb.height;
    }
    r.spans.clear();
    if (r.full || !covers) {
        r.spans.push_back(whole);
    } else {
        const auto [was, is] = middles(r.last.ops, r.next.ops);
        key_list(r.last, was, r.table);
        key_list(r.next, is, r.next_table);
        add_changed(r, r.next, is, r.table);
        add_changed(r, r.last, was, r.next_table);
        merge_into_bands(r.spans);
    }
    // A band drawn over the last frame is compared with what it held: an
    // operation that changed (a glyph's image drawn again, a fill split in
    // two) may leave the same pixels, and those need not go to the window,
    // which shows them already. What goes is the part that changed. A band
    // of a quarter of a 1280 x 800 window or more (a scroll, a panel that
    // opens) has mostly changed, and is sent whole rather than copied and
    // compared.
    constexpr uint64_t kCompareMax = 1 << 18;  // pixels
    r.rows_drawn = 0;
    for (PixelSpan& band : r.spans) {
        if (band.empty()) continue;
        r.rows_drawn += band.y1 - band.y0;
        const bool compare =
            !r.full && uint64_t{band.x1 - band.x0} * (band.y1 - band.y0) < kCompareMax;
        if (compare) save_band(fb, band, r.saved);
        fb.limit = band;
        for (const DrawOp& op : ops)
            if (meets(op.bounds, band)) draw_op(fb, op, r.next);
        if (compare) band = changed_part(fb, band, r.saved);
    }
    fb.limit = PixelSpan{0, 0, UINT32_MAX, UINT32_MAX};
    fb.damage.clear();
    for (const PixelSpan& b : r.spans)
        if (!b.empty())
            fb.damage.push_back(Rect{static_cast<int32_t>(b.x0), static_cast<int32_t>(b.y0),
                                     b.x1 - b.x0, b.y1 - b.y0});
    std::swap(r.last, r.next);
    r.valid = covers;
    // The groups this frame did not draw are gone from the window; kept,
    // they would only grow with every line ever shown.
    for (auto it = r.kept.begin(); it != r.kept.end();)
        it = it->second.frame == r.frame ? std::next(it) : r.kept.erase(it);
    const uint64_t generation = fb.glyph_cache.generation;
    trim_glyph_cache(fb.glyph_cache);
    if (fb.glyph_cache.generation != generation) r.kept.clear();
}

void invalidate_recorded_frame(Framebuffer& fb) {
    fb.retained.valid = false;
}

}  // namespace tsry
