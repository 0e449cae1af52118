// Tooltip text and box, IME composition, tab-drag feedback, IME cursor area.
#include "ui/paint/popups.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/overloaded.h"
#include "ui/commands/command_rows.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"
#include "ui/state/ime_target.h"

namespace tsry {
namespace {

// The pointer must rest this long on one element, counted from app.timers.hover_start, before
// paint_tooltip draws anything.
constexpr auto kTooltipDelay = std::chrono::milliseconds(450);

// The first laid-out segment whose source range holds p, both ends included.
const LayoutLine* segment_holding(const EditorView& view, uint64_t p) {
    // Both ends are included so a caret sitting just past a segment's last character still finds
    // that segment; the first match in line order wins. Example: first_char 10 with a styled span
    // of 5 holds 10 to 15, so p = 15 returns this segment even if the next one starts at 15.
    for (const LayoutLine& L : view.lines) {
        const uint64_t count = L.styled.end_char - L.styled.start_char;
        if (L.first_char <= p && p <= L.first_char + count) return &L;
    }
    return nullptr;
}

// The tooltip reads as the command's label, then a middle dot and the shortcut from the user's
// keymap if one is bound. An unknown command gives an empty string, which hover_tooltip turns into
// no tooltip.
std::string command_tooltip(const App& app, CommandKind kind, uint8_t arg) {
    const CommandInfo* row = command_info_of(CommandRef{kind, arg});
    if (!row) return {};
    std::string_view shortcut = effective_binding(*row, app.config.settings.keymap);
    std::string text(row->label);
    if (!shortcut.empty()) text += "   \u00B7   " + std::string(shortcut);
    return text;
}

}  // namespace

// No tooltip while a menu is open or while any overlay other than find is shown. Otherwise the hit
// region under the pointer picks the text, and its rectangle is returned so the box can be placed
// beside it.
std::optional<std::pair<Rect, std::string>> hover_tooltip(const App& app) {
    if (app.modal.menu) return std::nullopt;
    if (app.modal.overlay && !is_find_kind(app.modal.overlay->kind)) return std::nullopt;
    const HitRegion* r = region_at(app.frame.hit_regions, app.input.mouse_x, app.input.mouse_y);
    if (!r) return std::nullopt;
    std::string text = std::visit(
        overloaded{
            [&](const hit::RunCommand& run) { return command_tooltip(app, run.kind, run.arg); },
            [&](const chrome::MenuCommand& mc) { return command_tooltip(app, mc.kind, mc.arg); },
            [](const chrome::HeadingMenu&) { return std::string("Heading level"); },
            [](const chrome::MatchCase&) { return std::string("Match case"); },
            [](const chrome::FindStep& step) {
                // A step below 1 moves backwards through the matches.
                return std::string(step.step < 1 ? "Previous match  \u00B7  Shift+Enter"
                                                 : "Next match  \u00B7  Enter");
            },
            [](const one_of<hit::SelectTab, hit::CloseTab, hit::TreeEntry, hit::OutlineEntry,
                            hit::OverlayItem, hit::ResizeTree, hit::ResizeOutline, hit::Scrollbar,
                            hit::Splitter, chrome::MenuTitle, chrome::Dismiss, chrome::Absorb,
                            chrome::DialogButton, chrome::TextField, chrome::Replace,
                            chrome::SetTheme, chrome::SettingsToggle, chrome::AccentSwatch,
                            chrome::Stepper, chrome::OpenFontChooser, chrome::ClearShortcut,
                            chrome::ResetShortcut, chrome::ToggleReplace> auto&) {
                // These kinds of region have no tooltip; the empty text makes hover_tooltip return
                // none.
                return std::string();
            },
        },
        r->action);
    // An empty text means there is nothing to show.
    if (text.empty()) return std::nullopt;
    return std::pair{r->rect, std::move(text)};
}

// The box is the text width plus 20 scaled pixels of padding, 26 scaled pixels high, with a gap of
// 6. At scale 1 with the element at y 100, height 20: y = 126. If the window is shorter than
// 120+26+6+4 = 156, y = 100-6-26 = 68 instead. x centres the box on the element; the outer max
// keeps the left margin of 4 even when the box is wider than the window. Example: E.x 0, width 20,
// W 100 gives x = -40, clamped to 4.
Rect tooltip_box(Rect E, float text_width, float scale, uint32_t window_width,
                 uint32_t window_height) {
    const int64_t W = int64_t{extent_from_float(text_width)} + scaled_len(20, scale);
    const int64_t Hb = scaled_len(26, scale);
    const int64_t g = scaled_len(6, scale);
    int64_t y = rect_bottom(E) + g;
    if (int64_t{window_height} < rect_bottom(E) + Hb + g + 4) y = E.y - g - Hb;
    int64_t x = E.x + (int64_t{E.w} - W) / 2;
    x = std::min(std::max<int64_t>(x, 4), std::max<int64_t>(int64_t{window_width} - W - 4, 4));
    return Rect{clamp_coord(x), clamp_coord(y), clamp_len(W), clamp_len(Hb)};
}

Rect preedit_box(CaretSpot caret, float text_width, float size, uint32_t window_width,
                 uint32_t window_height) {
    // Width and height are capped at the window's size, so the clamp bounds below never fall under
    // 0. Example: window width 800, w 100, caret x 750 gives x 700.
    const int64_t w = std::min<int64_t>(extent_from_float(text_width) + 2, window_width);
    const int64_t h = std::min<int64_t>(extent_from_float(1.5 * size), window_height);
    const int64_t x = std::clamp<int64_t>(px_from_float(caret.x), 0,
                                          std::max<int64_t>(int64_t{window_width} - w, 0));
    const int64_t y = std::clamp<int64_t>(px_from_float(caret.y), 0,
                                          std::max<int64_t>(int64_t{window_height} - h, 0));
    return Rect{clamp_coord(x), clamp_coord(y), clamp_len(w), clamp_len(h)};
}

// The caret comes from the last layout and is none when there is no active document, it was never
// laid out, the cursor lies in no segment, or the segment cannot place it. The pixel is the view's
// origin plus the segment's y plus the caret's own top.
std::optional<CaretSpot> active_caret(const Tabs& tabs) {
    const Document* d = active_document(tabs);
    if (!d || !d->view.laid_out) return std::nullopt;
    const EditorView& view = d->view;
    const uint64_t cursor = d->buffer.cursor;
    const LayoutLine* L = segment_holding(view, cursor);
    if (!L) return std::nullopt;
    auto pos = cursor_position(L->buffer, char_to_visual_position(*L, cursor));
    if (!pos) return std::nullopt;
    return CaretSpot{double(view.rect.x) + pos->x, double(view.rect.y) + L->y + pos->top};
}

void paint_ime_preedit(const App& app, DrawContext& c) {
    const std::string& text = app.input.ime_preedit;
    // A field draws its own composition; a dialog hides the document.
    if (text.empty() || ime_target(app.modal) != ImeTarget::Document) return;
    auto caret = active_caret(app.tabs);
    if (!caret) return;
    // The box takes the composition's own size (a fixed one cut long texts
    // off at a large scale or font size), kept inside the window.
    const float size = app.config.settings.font_size * c.scale;
    const float width = measure_text(c.fonts, c.measure_cache, c.family, text, size, kRegular);
    draw_ui_text(c.canvas, c.fonts, c.text_cache, c.family, text,
                 preedit_box(*caret, width, size, c.canvas.width, c.canvas.height), size,
                 c.palette.accent, kRegular);
}

void paint_tooltip(const App& app, DrawContext& c) {
    // No tooltip during any drag, or before the pointer has started resting.
    if (!app.timers.hover_start || app.input.drag) return;
    const Duration rested = now(app.services) - *app.timers.hover_start;
    if (rested < kTooltipDelay) return;
    auto tip = hover_tooltip(app);
    if (!tip) return;
    const Palette& pal = c.palette;
    const Rect E = tip->first;
    const float width = text_width(c, tip->second, 12);
    const Rect box = tooltip_box(E, width, c.scale, c.canvas.width, c.canvas.height);
    // The sizes are widened to 64 bits so that W - 2 and Hb - 2 cannot wrap.
    const int64_t W = box.w, Hb = box.h;
    draw_shadow(c, box);
    const uint32_t radius = len(c, 5);
    // The border is the outer box filled with the border mix, then the box inset by 1 pixel and
    // filled with the card colour. The inner radius is one less so the corners follow each other,
    // and it is held at 0 when the radius is 0.
    fill_rounded_rect(c.canvas, box, radius, mix(pal.text, pal.border, 0.20f, 0.80f));
    fill_rounded_rect(c.canvas, Rect{box.x + 1, box.y + 1, clamp_len(W - 2), clamp_len(Hb - 2)},
                      radius > 0 ? radius - 1 : 0, pal.card);
    // dx centres the label in the box and is 0 when the text is as wide as the box.
    const int64_t dx = px_from_float(std::max(0.0, (double(W) - width) / 2));
    draw_label_in_band(c, tip->second, clamp_coord(box.x + dx), box.y, Hb, extent_from_float(width),
                       12, pal.text);
}

void paint_tab_drag(const App& app, DrawContext& c) {
    if (!app.input.drag) return;
    const auto* mt = std::get_if<drag::MoveTab>(&*app.input.drag);
    // Only tab moves get feedback, and only once the pointer's distance from the press, summed
    // over x and y, exceeds the threshold.
    if (!mt) return;
    const double mx = app.input.mouse_x, my = app.input.mouse_y;
    if (std::abs(mx - mt->start_x) + std::abs(my - mt->start_y) <= kStyle.tab_drag_threshold)
        return;
    const Document* doc = find_document(app.tabs, mt->document);
    if (!doc) return;
    const Palette& pal = c.palette;
    const int64_t px = saturating_cast<int32_t>(mx), py = saturating_cast<int32_t>(my);
    const PaneRect* under = nullptr;
    // The first pane rectangle under the pointer takes the drop.
    for (const PaneRect& pr : app.frame.pane_rects)
        if (rect_contains(pr.rect, mx, my)) {
            under = &pr;
            break;
        }

    // In the pane's top band an insertion marker shows where the tab would land. The slot is the
    // pointer offset divided by the tab width, rounded, with the width at least 1 to avoid
    // dividing by zero. Example: width 100 and offset 250 give slot 3. That is shifted by the
    // first visible tab and capped at the tab count, then turned back into a visible index capped
    // at the tabs that fit. The marker sits 1 pixel left of that tab's edge.
    if (under && py < under->rect.y + int64_t{len(c, kStyle.tab_drop_band)}) {
        if (const SplitPane* pane = find_pane(app.tabs.split_tree, under->pane_id)) {
            const Rect R = under->rect;
            const TabLayout tl = tab_layout(c.scale, pane->tabs.size(), pane->active, R.w);
            const double tw = std::max<uint32_t>(tl.width, 1);
            const uint64_t slot =
                saturating_cast<uint64_t>(double(std::max<int64_t>(px - R.x, 0)) / tw + 0.5);
            const uint64_t target = std::min<uint64_t>(slot + tl.first, pane->tabs.size());
            const uint64_t k =
                std::min<uint64_t>(target > tl.first ? target - tl.first : 0, tl.fit);
            fill_rounded_rect(c.canvas,
                              Rect{clamp_coord(R.x + int64_t(tl.width) * int64_t(k) - len(c, 1)),
                                   clamp_coord(R.y + int64_t{len(c, 4)}), len(c, 3), len(c, 28)},
                              len(c, 1), pal.accent);
        }
    }

    // The ghost is 160 by 30 scaled pixels, centred on the pointer: a translucent body (alpha 190)
    // with a 2 pixel accent top and 1 pixel accent sides and bottom.
    const Rect G{clamp_coord(px - len(c, 80)), clamp_coord(py - len(c, 15)), len(c, 160),
                 len(c, 30)};
    draw_shadow(c, G);
    blend_rect(c.canvas, G, mix(pal.card, pal.text, 0.84f, 0.16f), 190);
    blend_rect(c.canvas, Rect{G.x, G.y, G.w, len(c, 2)}, pal.accent, 190);
    blend_rect(c.canvas, Rect{G.x, clamp_coord(rect_bottom(G) - 1), G.w, 1}, pal.accent, 190);
    blend_rect(c.canvas, Rect{G.x, G.y, 1, G.h}, pal.accent, 190);
    blend_rect(c.canvas, Rect{clamp_coord(rect_right(G) - 1), G.y, 1, G.h}, pal.accent, 190);
    // The title keeps 12 pixels of margin on each side of the ghost and is shortened to fit.
    const int64_t room = int64_t{len(c, 160)} - len(c, 24);
    const std::string title = fit_text(c, tab_title(*doc), float(room), 12.5f);
    draw_label_in_band(c, title, clamp_coord(G.x + int64_t{len(c, 12)}), G.y, G.h, room, 12.5f,
                       mix(pal.text, pal.card, 0.88f, 0.12f));

    if (!under) return;
    const Rect R = under->rect;
    // The drop bar appears only below the tab strip. The edges are tested right, left, bottom,
    // then the band below the top edge, so in a corner the side edge wins.
    if (py < R.y + int64_t{len(c, kStyle.tab_strip_height)}) return;
    const int64_t D = len(c, kStyle.drop_edge), T = len(c, kStyle.drop_top_edge), t = len(c, 6);
    std::optional<Rect> bar;
    if (px > rect_right(R) - D)
        bar = Rect{clamp_coord(rect_right(R) - t), R.y, clamp_len(t), R.h};
    else if (px < R.x + D)
        bar = Rect{R.x, R.y, clamp_len(t), R.h};
    else if (py > rect_bottom(R) - D)
        bar = Rect{R.x, clamp_coord(rect_bottom(R) - t), R.w, clamp_len(t)};
    else if (R.y + T < py && py < R.y + T + D)
        bar = Rect{R.x, clamp_coord(R.y + T), R.w, clamp_len(t)};
    if (bar) fill_rect(c.canvas, *bar, pal.accent);
}

}  // namespace tsry
