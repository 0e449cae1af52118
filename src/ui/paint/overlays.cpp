// paint_overlays: the dimmed window, the click catcher and the surface of
// the open overlay.
#include "ui/paint/overlays.h"

#include <algorithm>

#include "ui/paint/overlays_layout.h"
#include "ui/paint/overlays_parts.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

// Blend amounts for the dimming in paint_overlays: the lighter one for a light palette, the
// stronger one for a dark palette.
constexpr uint8_t kDimLight = 70;
constexpr uint8_t kDimDark = 120;

}  // namespace

// The shift is half the spare width, at least 0, and the band shrinks by it; e.g. a 200-wide rect
// and 80-wide text give a shift of 60 and a band of 140.
void draw_centred_label(DrawContext& c, std::string_view text, Rect rect, float size,
                        uint32_t colour, uint8_t style) {
    const double width = text_width(c, text, size, style);
    const int64_t shift =
        saturating_cast<int32_t>(std::max(0.0, (static_cast<double>(rect.w) - width) / 2));
    draw_label_in_band(c, text, clamp_coord(rect.x + shift), rect.y, rect.h,
                       int64_t{rect.w} - shift, size, colour, style);
}

// Only palette surfaces are prepared; setting visible_rows and clamping top here lets
// paint_palette read its first row straight from the overlay.
void prepare_overlay(ModalState& modal, float scale, Rect window, uint32_t menu_bar_height) {
    if (!modal.overlay || overlay_surface(modal.overlay->kind) != OverlaySurface::Palette) return;
    Overlay& o = *modal.overlay;
    const PaletteGeometry g =
        palette_geometry(o.kind, scale, window, menu_bar_height, o.items.size());
    o.visible_rows = g.fit;
    o.top = palette_first_row(o, g.fit);
}

void paint_overlays(const App& app, DrawContext& c, Rect window, uint32_t menu_bar_height) {
    if (!app.modal.overlay) return;
    const OverlaySurface surface = overlay_surface(app.modal.overlay->kind);
    // It returns before the window is dimmed, so nothing is dimmed and no region is pushed for the
    // find bar.
    if (surface == OverlaySurface::FindBar) return;  // the find bar is the pane's
    c.frame.popup_painting = true;
    blend_rect(c.canvas, window, 0x000000, c.palette.is_light ? kDimLight : kDimDark);
    // Outside a dialog's card a click is absorbed; outside any other overlay it dismisses.
    if (is_dialog(app.modal.overlay->kind))
        push(c, window, chrome::Absorb{});
    else
        push(c, window, chrome::Dismiss{});
    switch (surface) {
        case OverlaySurface::Palette:
            paint_palette(*app.modal.overlay, c, window, menu_bar_height, app.input.ime_preedit);
            break;
        case OverlaySurface::SettingsPage:
            paint_settings_page(app, c, window);
            break;
        case OverlaySurface::Dialog:
        case OverlaySurface::UnsavedDialog:
            paint_dialog(app, c, window);
            break;
        case OverlaySurface::FindBar:
            break;
    }
    c.frame.popup_painting = false;
}

}  // namespace tsry
