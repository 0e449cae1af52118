// Cached interface text drawing, measuring and ellipsizing.
#include "render/fonts/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/text/draw_text.h"

namespace tsry {
namespace {

// A cache key: the fixed-width fields as raw bytes, then the family with
// its length and the text, so no two argument lists share a key. Built in a
// buffer kept across calls: a frame looks up every label it draws, and a hit
// then allocates nothing.
template <class... Fields>
const std::string& cache_key(std::string_view family, std::string_view text, Fields... fields) {
    thread_local std::string key;
    key.clear();
    auto raw = [](std::string& k, auto v) {
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        k.append(bytes, sizeof v);
    };
    (raw(key, fields), ...);
    raw(key, static_cast<uint32_t>(family.size()));
    key += family;
    key += text;
    return key;
}

// The measuring cache also keeps what ellipsize chose, under keys of their
// own: a frame shortens the same labels as the last one, and finding the cut
// again takes a measurement per character dropped.
constexpr char kMeasured = 'm', kShortened = 's';
// What ellipsize chose, as a cached number: the whole text, nothing, or
// the bytes kept before the "…".
constexpr float kWholeText = -1, kNothing = -2;
// Byte counts up to this are exact as floats.
constexpr size_t kMaxShortened = size_t{1} << 24;

}  // namespace

std::string_view ui_font_family(const std::optional<std::string>& override_family,
                                std::string_view interface_font) {
    return override_family ? std::string_view(*override_family) : interface_font;
}

TextAttrs ui_text_attrs(std::string_view family, uint8_t style) {
    TextAttrs attrs;
    attrs.family = std::string(family);
    attrs.weight = style == 1 ? 700 : 400;
    attrs.italic = style != 0 && style != 1;
    return attrs;
}

void draw_ui_text(Framebuffer& fb, FontSystem& fs, UiTextCache& cache, std::string_view family,
                  std::string_view text, Rect rect, float size, uint32_t colour, uint8_t style) {
    const std::string& key = cache_key(family, text, rect.w, size, colour, style);
    auto it = cache.find(key);
    if (it == cache.end()) {
        TextLayout layout = make_text_layout(size, 1.5f * size);
        set_size(layout, static_cast<float>(rect.w), static_cast<float>(rect.h));
        TextAttrs attrs = ui_text_attrs(family, style);
        attrs.color = 0xFF000000u | (colour & 0xFFFFFFu);
        set_text(layout, text, attrs);
        it = cache.emplace(key, std::move(layout)).first;
    }
    draw_text(fb, fs, it->second, rect.x, rect.y, rect);
}

float measure_text(FontSystem& fs, MeasureCache& cache, std::string_view family,
                   std::string_view text, float size, uint8_t style) {
    const std::string& key = cache_key(family, text, kMeasured, size, style);
    if (!cache.empty()) {
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    TextLayout layout = make_text_layout(size, 1.5f * size);
    set_text(layout, text, ui_text_attrs(family, style));
    shape_layout(fs, layout);
    float width = 0;
    for (const LayoutRun& run : layout.runs)
        if (!std::isnan(run.width)) width = std::max(width, run.width);
    if (cache.size() > measure_cache_limit) cache.clear();
    cache[key] = width;
    return width;
}

std::string ellipsize(FontSystem& fs, MeasureCache& cache, std::string_view family,
                      std::string_view text, float max_width, float size, float scale,
                      uint8_t style) {
    const float px = size * scale;
    const bool keep = text.size() < kMaxShortened;
    if (keep) {
        const std::string& key = cache_key(family, text, kShortened, max_width, px, style);
        if (auto it = cache.find(key); it != cache.end()) {
            if (it->second == kWholeText) return std::string(text);
            if (it->second == kNothing) return {};
            std::string cut(text.substr(0, static_cast<size_t>(it->second)));
            cut += "…";
            return cut;
        }
    }
    auto remember = [&](float choice) {
        if (!keep) return;
        const std::string& key = cache_key(family, text, kShortened, max_width, px, style);
        if (cache.size() > measure_cache_limit) cache.clear();
        cache[key] = choice;
    };
    if (measure_text(fs, cache, family, text, px, style) <= max_width) {
        remember(kWholeText);
        return std::string(text);
    }
    std::string candidate;
    size_t end = text.size();
    while (end > 0) {
        // Drop one whole character: step back over continuation bytes.
        do {
            --end;
        } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        candidate.assign(text.substr(0, end));
        candidate += "…";
        if (measure_text(fs, cache, family, candidate, px, style) <= max_width) {
            remember(static_cast<float>(end));
            return candidate;
        }
    }
    remember(kNothing);
    return {};
}

void trim_ui_text_cache(UiTextCache& cache) {
    if (cache.size() > ui_text_cache_limit) cache.clear();
}

}  // namespace tsry
