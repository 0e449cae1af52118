// The glyph image cache: rasterised glyphs kept in the canvas between frames.
// The text module rasterises on a miss (FreeType) and stores the result here;
// the canvas only keeps the images and bounds the cache by emptying it whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tsry {

// Identifies one rasterisation of one glyph. The text module decides what the
// numbers mean; two glyphs that rasterise differently must differ in some field.
struct GlyphKey {
    uint32_t font_id = 0;   // the face within the font system (its load index)
    uint32_t glyph_id = 0;  // glyph index within the face
    uint32_t size_64 = 0;   // pixel size in 1/64 pixels (26.6 fixed point)
    uint8_t x_bin = 0;      // horizontal subpixel offset bin of the pen position
    uint8_t y_bin = 0;      // vertical subpixel offset bin of the pen position
    uint16_t flags = 0;     // text-module rendering flags (synthetic bold, slant, ...)

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const noexcept {
        uint64_t a = (uint64_t{k.font_id} << 32) | k.glyph_id;
        uint64_t b = (uint64_t{k.size_64} << 32) | (uint64_t{k.x_bin} << 24) |
                     (uint64_t{k.y_bin} << 16) | k.flags;
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a >> 29));
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 27));
    }
};

enum class GlyphImageKind : uint8_t {
    Mask,          // one coverage byte per pixel
    Color,         // four bytes per pixel: R, G, B, A (not premultiplied)
    SubpixelMask,  // three coverage bytes per pixel; kept but never drawn
};

// One rasterised glyph. Pixel (c, r) of the image lands at
// (pen_x + left + c, pen_y - top + r), pen_y being the baseline.
struct GlyphImage {
    GlyphImageKind kind = GlyphImageKind::Mask;
    int32_t left = 0;           // pixels from the pen position to the first column
    int32_t top = 0;            // pixels from the baseline up to the first row
    uint32_t width = 0;         // columns
    uint32_t height = 0;        // rows
    std::vector<uint8_t> data;  // row-major; width × height × bytes-per-pixel of kind
};

// More images than this after a draw empties the cache.
inline constexpr size_t glyph_cache_limit = 16384;

// The images by key, with a small direct-mapped table in front of the hash
// map: a frame looks up every visible glyph, nearly always one the last frame
// looked up too, and a hit there costs one compare instead of a walk of the
// map's bucket chain.
class GlyphImages {
  public:
    using Value = std::optional<GlyphImage>;

    // The stored value for key; null when there is none.
    const Value* find(const GlyphKey& key) {
        const size_t h = GlyphKeyHash{}(key);
        Slot* slot = front_.empty() ? nullptr : &front_[h & (front_.size() - 1)];
        if (slot && slot->value && slot->key == key) return slot->value;
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        if (slot) *slot = Slot{key, &it->second};
        return &it->second;
    }
    // Stores value for key unless key has one already; the stored value.
    const Value& emplace(const GlyphKey& key, Value value) {
        const Value& stored = map_.emplace(key, std::move(value)).first->second;
        // The front grows with the map, to twice as many slots as images: a
        // window showing a few hundred glyphs keeps a few kB of it, not the
        // 96 kB that the largest takes. Growing empties it; the next lookups
        // fill it again from the map.
        if (front_.size() < kMaxFrontSlots && map_.size() * 2 > front_.size())
            front_.assign(std::clamp(front_.size() * 2, kMinFrontSlots, kMaxFrontSlots), Slot{});
        front_[GlyphKeyHash{}(key) & (front_.size() - 1)] = Slot{key, &stored};
        return stored;
    }
    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    void clear() {
        map_.clear();
        front_.clear();
    }

  private:
    // Powers of two.
    static constexpr size_t kMinFrontSlots = 256;
    static constexpr size_t kMaxFrontSlots = 4096;
    struct Slot {
        GlyphKey key;
        const Value* value = nullptr;  // null: empty
    };
    // Map nodes never move, so the front's pointers stay valid until clear.
    std::unordered_map<GlyphKey, Value, GlyphKeyHash> map_;
    std::vector<Slot> front_;
};

// Keyed by GlyphKey. An entry without a value records a glyph the rasteriser
// could not render, so it is not retried every frame; such entries count
// towards the limit like images.
struct GlyphCache {
    GlyphImages images;
    uint64_t generation = 0;  // counts the emptyings: an image pointer names one glyph within one
};

// The cached image for key, calling rasterise (returning
// std::optional<GlyphImage>) and storing its result on a miss. Null when the
// glyph has no image. The pointer stays valid until the cache is emptied
// (insertions never move stored images).
template <class Rasterise>
const GlyphImage* cached_glyph(GlyphCache& cache, const GlyphKey& key, Rasterise&& rasterise) {
    const GlyphImages::Value* found = cache.images.find(key);
    if (found == nullptr)
        found = &cache.images.emplace(key, std::invoke(std::forward<Rasterise>(rasterise)));
    return *found ? &**found : nullptr;
}

// Empties the cache when it holds more than glyph_cache_limit entries (a cache
// of exactly the limit stays). Called once after each text draw.
inline void trim_glyph_cache(GlyphCache& cache) {
    if (cache.images.size() > glyph_cache_limit) {
        cache.images = {};
        ++cache.generation;
    }
}

}  // namespace tsry
