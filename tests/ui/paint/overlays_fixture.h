// Painting the open overlay of a scenario App into a canvas of its own, with
// the interface fonts, and reading back pixels and the pushed regions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/shell_harness.h"
#include "support/ui_fonts_suite.h"
#include "ui/gui/palette.h"
#include "ui/paint/overlays.h"
#include "ui/paint/overlays_layout.h"

namespace tsry::overlays_test {

// Owns a `ShellHarness` and a canvas of its own. `open()` sets the overlay, `paint()` prepares and
// draws it, and `px`, `regions` and `chrome` read back the result.
class OverlayPaint : public UiFontsSuite {
  public:
    // Replaces any open overlay with a fresh one, so `items`, `top`, `selected` and `message`
    // start from their defaults. Set them through `overlay()` after this call.
    void open(OverlayKind kind, std::string query = {}) {
        Overlay o;
        o.kind = std::move(kind);
        o.query = std::move(query);
        h.app.modal.overlay = std::move(o);
    }
    // Dereferences without a check, so call it only after `open()`.
    Overlay& overlay() { return *h.app.modal.overlay; }

    // Prepares and paints the overlay over a background-filled canvas of
    // w × h.
    void paint(uint32_t w, uint32_t hgt, float scale = 1.0f,
               std::optional<std::pair<double, double>> pointer = std::nullopt,
               uint32_t menu_bar = 0) {
        // The canvas is refilled and `hits` is reset on every call, so each paint is judged on its
        // own.
        resize_framebuffer(fb, w, hgt);
        fill_rect(fb, Rect{0, 0, w, hgt}, palette.bg);
        hits = FrameHits{};
        DrawContext c{fb,    *fonts,  texts, measures, hits,  "Segoe UI",
                      scale, palette, false, true,     false, pointer};
        // Runs on the modal state before painting, with the same scale, window rect and menu bar
        // height that `paint_overlays` gets.
        prepare_overlay(h.app.modal, scale, Rect{0, 0, w, hgt}, menu_bar);
        paint_overlays(h.app, c, Rect{0, 0, w, hgt}, menu_bar);
    }

    // Row-major with no bounds check, so x and y must lie inside the painted w×hgt.
    uint32_t px(int64_t x, int64_t y) const { return fb.pixels[size_t(x) + size_t(y) * fb.width]; }

    template <class A>
    std::vector<Rect> regions() const {
        std::vector<Rect> out;
        for (const HitRegion& r : hits.hit_regions)
            if (std::holds_alternative<A>(r.action)) out.push_back(r.rect);
        return out;
    }
    template <class C>
    std::vector<std::pair<Rect, C>> chrome() const {
        std::vector<std::pair<Rect, C>> out;
        for (const HitRegion& r : hits.hit_regions)
            if (auto* a = std::get_if<C>(&r.action)) out.emplace_back(r.rect, *a);
        return out;
    }

    ShellHarness h;
    Framebuffer fb;
    UiTextCache texts;
    MeasureCache measures;
    FrameHits hits;
    // A dark palette with accent 0xD9AA72, the first of the settings page's swatches.
    Palette palette = dark_palette(0xD9AA72);
};

}  // namespace tsry::overlays_test
