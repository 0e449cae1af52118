// The chrome of one pane: tab strip, formatting toolbar, disk-change banner
// and find bar, then the text area.
#include "ui/paint/pane.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/styling/format_state.h"
#include "ui/commands/toolbar.h"
#include "ui/editor/line_text.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/paint/clip.h"
#include "ui/paint/text_area.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

// Paints one pane of the split tree: pane_layout first uses pane_strips to fix how tall the tab
// strip, toolbar, disk-change banner and find bar are, and which document and text column the pane
// shows; paint_pane then stacks those strips from the pane's top and ends with the text area.
// Every strip draws within the pane rectangle P: fills go through fill_within, while pane_button
// and pane_label drop controls that would not fit. Clickable parts push hit actions, with the pane
// id where the command needs it; at and extent clamp 64-bit arithmetic back to coordinates and
// lengths.
int32_t at(int64_t v) {
    return clamp_coord(v);
}
uint32_t extent(int64_t v) {
    return clamp_len(v);
}

// A button of the pane, left out when it does not lie wholly inside the pane.
void pane_button(DrawContext& c, Rect pane, std::string_view label, Rect rect, HitAction action,
                 ButtonStyle style, uint8_t text_style = kRegular) {
    // Hidden rather than clipped: a partly visible button also pushes no hit region.
    if (!lies_inside(pane, rect)) return;
    draw_button(c, label, rect, std::move(action), style, text_style, LabelAlign::Centre);
}

// A label whose box is kept inside the pane; nothing when no room is left.
void pane_label(DrawContext& c, Rect pane, std::string_view text, int32_t x, int32_t band_top,
                int64_t band_height, int64_t usable, float size, uint32_t colour) {
    // Keeps 2 pixels free at the pane's right edge; usable shrinks to what remains there.
    int64_t room = rect_right(pane) - x - 2;
    usable = std::min(usable, room);
    if (usable < 1 || x < pane.x) return;
    int32_t top = label_top_in_band(c, band_top, band_height, size);
    // Both the top and the bottom of the label box must lie inside the pane, else nothing is
    // drawn.
    if (top < pane.y || top + int64_t{label_box_height(c, size)} > rect_bottom(pane)) return;
    draw_label(c, text, x, top, usable, size, colour);
}

const Document* pane_document(const App& app, const SplitPane& pane) {
    // Null when the active index is past the tab list, as in a pane with no tabs, or when its
    // document is not found.
    if (pane.active >= pane.tabs.size()) return nullptr;
    auto it = app.tabs.documents.find(pane.tabs[pane.active]);
    return it == app.tabs.documents.end() ? nullptr : &it->second;
}

void paint_tab_strip(const App& app, DrawContext& c, const SplitPane& pane, Rect P, uint32_t th) {
    const Palette& pal = c.palette;
    fill_within(c.canvas, Rect{P.x, P.y, P.w, th}, P, pal.panel);
    const uint64_t n = pane.tabs.size();
    // tab_layout gives the shared tab width, the first tab shown and how many fit; tabs outside
    // that window are not drawn.
    TabLayout tl = tab_layout(c.scale, n, pane.active, P.w);
    const uint32_t tw = tl.width;
    uint64_t drawn = 0;
    for (uint64_t i = tl.first; drawn < tl.fit && i < n; ++i, ++drawn) {
        // Tabs are placed by their drawn count, not their index, so the first shown tab starts at
        // the pane's left edge.
        Rect T{at(P.x + int64_t(drawn) * tw), P.y, tw, th};
        Rect shown = intersect(T, P);
        // A tab wholly outside the pane ends the strip, since every later tab lies further right.
        if (is_empty(shown)) break;
        const bool active = i == pane.active;
        const bool hover = hovered(c, shown);
        if (active) {
            fill_rect(c.canvas, shown, pal.bg);
            // The active tab gets a 2-unit bar along its top: accent in the active pane, the
            // border colour in others.
            fill_within(c.canvas, Rect{T.x, T.y, tw, len(c, 2)}, shown,
                        pane.pane_id == app.tabs.active_pane ? pal.accent : pal.border);
        } else if (hover) {
            fill_rect(c.canvas, shown, mix(pal.bg, pal.panel, 0.5f, 0.5f));
        }
        auto doc_it = app.tabs.documents.find(pane.tabs[i]);
        const Document* doc = doc_it == app.tabs.documents.end() ? nullptr : &doc_it->second;
        std::string title = doc ? tab_title(*doc) : std::string();
        // The title leaves 52 units for padding and the close box; a tab narrower than that gets
        // 0, passed to pane_label as 1.
        const int64_t room = std::max<int64_t>(int64_t{tw} - len(c, 52), 0);
        title = fit_text(c, title, static_cast<float>(room), 12.5f);
        pane_label(c, shown, title, at(T.x + int64_t{len(c, 12)}), P.y, th,
                   std::max<int64_t>(room, 1), 12.5f, active ? pal.text : pal.muted);
        // Dividers go only between two inactive tabs, never beside the active one; at th = 40 a
        // divider starts 11 pixels down and is 17 tall (28 % and 44 %).
        if (!active && i + 1 != pane.active)
            fill_within(c.canvas,
                        Rect{at(rect_right(T) - 1), at(P.y + th * 28 / 100), 1, th * 44 / 100}, P,
                        pal.border);
        push(c, shown, hit::SelectTab{pane.pane_id, i});

        // The close box is 20 units square, 26 units in from the tab's right edge and centred
        // vertically.
        Rect C{at(rect_right(T) - len(c, 26)), at(P.y + (int64_t{th} - int64_t{len(c, 20)}) / 2),
               len(c, 20), len(c, 20)};
        // With no document, or no room for the close box, the tab keeps only its select region.
        if (!lies_inside(P, C) || !doc) continue;
        const bool close_hover = hovered(c, C);
        if (close_hover) fill_rounded_rect(c.canvas, C, len(c, 4), pal.border);
        const bool dirty = document_dirty(*doc);
        std::string_view glyph;
        uint32_t colour = pal.muted;
        // An unsaved tab shows a dot until it or its close box is hovered, then ×; a saved tab
        // shows × only when active or hovered and otherwise nothing, though its close region is
        // still pushed.
        if (dirty && !hover && !close_hover) {
            glyph = "\u25CF";
            colour = pal.accent;
        } else if (dirty || active || hover) {
            glyph = "\u00D7";
        }
        if (!glyph.empty()) {
            float gw = text_width(c, glyph, 14);
            // Centres the glyph horizontally by its measured width, with no shift when it is wider
            // than the box.
            int64_t dx = px_from_float(std::max(0.0, (double(C.w) - gw) / 2));
            draw_label_in_band(c, glyph, at(C.x + dx), C.y, C.h, int64_t{C.w} - dx, 14, colour);
        }
        push(c, C, hit::CloseTab{doc->id});
    }
    // The new-tab button follows the last drawn tab and is dropped once it would pass the pane's
    // edge.
    pane_button(c, P, "+",
                Rect{at(P.x + int64_t(drawn) * tw + len(c, 4)),
                     at(P.y + int64_t{len(c, kStyle.strip_button_margin)}), len(c, 26),
                     extent(int64_t{th} - len(c, 2 * kStyle.strip_button_margin))},
                hit::RunCommand{CommandKind::New, 0}, ButtonStyle::Plain);
}

void paint_toolbar(DrawContext& c, const Document* doc, Rect P, uint32_t th, uint32_t bh) {
    const Palette& pal = c.palette;
    const int32_t y = at(P.y + int64_t{th} + len(c, kStyle.strip_button_margin));
    const uint32_t ih = extent(int64_t{bh} - len(c, 2 * kStyle.strip_button_margin));
    int64_t x = P.x + int64_t{len(c, kStyle.strip_inset)};
    // Without a document the format state stays default, so no button shows pressed and the menu
    // reads plain Heading.
    FormatState fmt;
    if (doc) {
        // The format state comes from the caret's line and the caret's offset within it.
        auto [line, offset] = line_text_around(doc->buffer.text, doc->buffer.cursor);
        fmt = format_state_at(line, offset);
    }
    const std::string heading = fmt.heading_level
                                    ? "Heading " + std::to_string(fmt.heading_level) + " \u25BE"
                                    : std::string("Heading \u25BE");
    // Buttons must end at least 8 units short of the pane's right edge.
    const int64_t limit = rect_right(P) - len(c, 8);
    for (const ToolbarButton& b : toolbar_buttons()) {
        // A separator takes 10 units of width and draws a 1-pixel line inset 5 units at top and
        // bottom.
        if (b.kind == ToolbarKind::Separator) {
            Rect sep{at(x + len(c, 4)), at(y + int64_t{len(c, 5)}), 1,
                     extent(int64_t{ih} - len(c, 10))};
            if (lies_inside(P, sep)) fill_rect(c.canvas, sep, pal.border);
            x += len(c, 10);
            continue;
        }
        const bool menu = b.kind == ToolbarKind::HeadingMenu;
        const std::string_view label = menu ? std::string_view(heading) : b.label;
        // Width is the label's measured width plus padding, never less than a small button.
        const int64_t w =
            std::max<int64_t>(int64_t{len(c, kStyle.bar_button_padding)} +
                                  extent_from_float(text_width(c, label, 13, b.text_style)),
                              len(c, kStyle.small_button));
        // The first button that would pass the limit ends the row: later buttons are dropped, not
        // wrapped.
        if (x + w > limit) break;
        Rect r{at(x), y, extent(w), ih};
        if (!lies_inside(P, r)) break;
        const HitAction action =
            menu ? HitAction{chrome::HeadingMenu{}} : HitAction{hit::RunCommand{b.command, 0}};
        draw_button(c, label, r, action,
                    toolbar_pressed(b.pressed, fmt) ? ButtonStyle::Pressed : ButtonStyle::Plain,
                    b.text_style, LabelAlign::Centre);
        // Strike draws a line through its label: 1 pixel at the button's mid height, 2 pixels
        // wider than the text and centred on it.
        if (!menu && b.command == CommandKind::Strike) {
            const int64_t ws = extent_from_float(text_width(c, label, 13));
            fill_within(c.canvas,
                        Rect{at(x + (w - ws) / 2 - 1), at(y + int64_t{ih} / 2), extent(ws + 2), 1},
                        P, pal.muted);
        }
        x += w + len(c, kStyle.bar_button_gap);
    }
}

void paint_banner(DrawContext& c, const Document& doc, PaneId pane_id, Rect P, Rect B) {
    const Palette& pal = c.palette;
    // The banner is the background tinted 25 % toward the accent.
    fill_within(c.canvas, B, P, mix(pal.bg, pal.accent, 0.75f, 0.25f));
    const int64_t bw = len(c, 150);
    // The message leaves room for the two 150-unit buttons and 40 units of margins; the pane's own
    // width check can shrink it further.
    pane_label(c, P, tab_title(doc) + " was changed outside this editor.",
               at(P.x + int64_t{len(c, kStyle.strip_inset)}), B.y, B.h,
               std::max<int64_t>(int64_t{P.w} - (int64_t{len(c, 40)} + 2 * bw), 1), 12.5f,
               pal.text);
    const int64_t R = rect_right(P) - len(c, 10);
    const int32_t y = at(B.y + int64_t{len(c, kStyle.strip_button_margin)});
    const uint32_t h = extent(int64_t{B.h} - len(c, 2 * kStyle.strip_button_margin));
    // Buttons are right-aligned from 10 units inside the edge: Load at the far right, Keep my
    // edits 8 units to its left, both carrying this pane's id.
    pane_button(c, P, "Load disk version", Rect{at(R - bw), y, extent(bw), h},
                hit::RunCommand{CommandKind::Reload, 0, pane_id}, ButtonStyle::Bordered);
    pane_button(c, P, "Keep my edits", Rect{at(R - (2 * bw + len(c, 8))), y, extent(bw), h},
                hit::RunCommand{CommandKind::Save, 0, pane_id}, ButtonStyle::Accent);
}

void paint_find_bar(DrawContext& c, const Overlay& ov, std::string_view preedit, PaneId pane_id,
                    Rect P, Rect F) {
    const Palette& pal = c.palette;
    // Fills the bar, then a 1-pixel rule along its bottom.
    fill_within(c.canvas, F, P, pal.panel);
    fill_within(c.canvas, Rect{P.x, at(rect_bottom(F) - 1), P.w, 1}, P, pal.border);
    const bool replace = is_kind<ov::FindReplace>(ov.kind);
    // First-row controls sit 9 units below the bar's top, each 32 units tall.
    const int32_t y1 = at(F.y + int64_t{len(c, 9)});
    const uint32_t rh = len(c, 32);
    const int64_t R = rect_right(P) - len(c, 12);
    auto button = [&](std::string_view label, int64_t x, int64_t w, HitAction action,
                      ButtonStyle style, int32_t y) {
        pane_button(c, P, label, Rect{at(x), y, extent(w), rh}, std::move(action), style);
    };

    // The first row is laid out right to left from R: close, Replace toggle, match case, next,
    // previous, then the status slot, so the find field takes whatever width is left.
    const uint32_t glyph_w = len(c, kStyle.small_button);
    const int64_t close_x = R - glyph_w;
    button("\u00D7", close_x, glyph_w, chrome::Dismiss{}, ButtonStyle::Plain, y1);
    const std::string_view toggle = replace ? "Replace \u25B4" : "Replace \u25BE";
    const int64_t toggle_w = int64_t{len(c, 22)} + extent_from_float(text_width(c, toggle, 13));
    const int64_t toggle_x = close_x - len(c, 4) - toggle_w;
    button(toggle, toggle_x, toggle_w, chrome::ToggleReplace{},
           replace ? ButtonStyle::Pressed : ButtonStyle::Plain, y1);
    const int64_t case_x = toggle_x - len(c, 6) - len(c, 36);
    button("Aa", case_x, len(c, 36), chrome::MatchCase{},
           ov.match_case ? ButtonStyle::Pressed : ButtonStyle::Plain, y1);
    const int64_t next_x = case_x - len(c, 4) - glyph_w;
    button("\u25BC", next_x, glyph_w, chrome::FindStep{1, pane_id}, ButtonStyle::Plain, y1);
    const int64_t prev_x = next_x - glyph_w;
    button("\u25B2", prev_x, glyph_w, chrome::FindStep{-1, pane_id}, ButtonStyle::Plain, y1);

    // The status is right-aligned in a 92-unit slot starting 96 units left of the previous button,
    // and skipped when it would start left of the pane.
    const int64_t status_x = prev_x - len(c, 96);
    const int64_t status_w = len(c, 92);
    if (const std::string text = find_bar_status(ov); !text.empty()) {
        // With no matches the status uses a fixed colour instead of the muted one.
        const uint32_t colour = ov.items.empty() ? 0xD0605E : pal.muted;
        const int64_t w = extent_from_float(text_width(c, text, 12));
        const int64_t x = status_x + std::max<int64_t>(status_w - w, 0);
        if (x >= P.x) pane_label(c, P, text, at(x), y1, rh, w, 12, colour);
    }

    const int64_t field_x = P.x + int64_t{len(c, 12)};
    // The find field runs to 8 units before the status slot and is at least 80 pixels wide; when
    // even that does not fit inside the pane it is not drawn.
    const int64_t find_w = std::max<int64_t>(status_x - (len(c, 8) + field_x), 80);
    Rect find_field{at(field_x), y1, extent(find_w), rh};
    // Only the focused field gets the caret and the IME preedit; with focus in the replace field
    // this one shows neither.
    if (lies_inside(P, find_field))
        text_field(c, find_field, ov.query, "Find\u2026",
                   ov.replace_focused ? std::nullopt : ov.cursor,
                   field_focus(ov.has_focus && !ov.replace_focused), chrome::TextField{0},
                   ov.has_focus && !ov.replace_focused ? preedit : std::string_view());
    // FindInFile stops here; the second row exists only for FindReplace.
    if (!replace) return;

    // The replace row sits 40 units below the first.
    const int32_t y2 = at(y1 + int64_t{len(c, 40)});
    const int64_t all_x = R - len(c, 104);
    button("Replace all", all_x, len(c, 104), chrome::Replace{1, pane_id}, ButtonStyle::Bordered,
           y2);
    // Replace is 80 wide and starts 88 units left of Replace all, leaving an 8-unit gap.
    const int64_t one_x = all_x - len(c, 88);
    button("Replace", one_x, len(c, 80), chrome::Replace{0, pane_id}, ButtonStyle::Accent, y2);
    const int64_t repl_w = std::max<int64_t>(one_x - len(c, 8) - field_x, 80);
    Rect repl_field{at(field_x), y2, extent(repl_w), rh};
    if (lies_inside(P, repl_field))
        text_field(c, repl_field, ov.replacement, "Replace with\u2026",
                   ov.replace_focused ? ov.cursor : std::nullopt,
                   field_focus(ov.has_focus && ov.replace_focused), chrome::TextField{1},
                   ov.has_focus && ov.replace_focused ? preedit : std::string_view());
}

}  // namespace

// The selected index is shown 1-based and clamped to the last item: selected 4 of 10 gives "5 of
// 10", selected 12 of 3 gives "3 of 3"; kFindRows or more items give the fixed text.
std::string find_bar_status(const Overlay& find) {
    if (find.searching || find.query.empty()) return {};
    const size_t n = find.items.size();
    if (n == 0) return "No results";
    if (n >= kFindRows) return "500+ matches";
    return std::to_string(std::min<uint64_t>(find.selected, n - 1) + 1) + " of " +
           std::to_string(n);
}

PaneStrips pane_strips(const App& app, PaneId pane_id, float scale, bool focus) {
    PaneStrips s;
    const SplitPane* pane = find_pane(app.tabs.split_tree, pane_id);
    // An unknown pane gets all heights 0.
    if (!pane) return s;
    // Focus mode hides the tab strip, the toolbar and the banner.
    if (!focus) {
        s.tabs = scaled_len(kStyle.tab_strip_height, scale);
        s.toolbar = scaled_len(kStyle.toolbar_height, scale);
    }
    const Document* doc = pane_document(app, *pane);
    if (doc && doc->disk_version && !focus) s.banner = scaled_len(38, scale);
    const auto& ov = app.modal.overlay;
    // Only the active pane shows the find bar: 92 units for FindReplace with its two rows, 50 for
    // FindInFile.
    if (ov && pane_id == app.tabs.active_pane) {
        if (is_kind<ov::FindReplace>(ov->kind))
            s.find = scaled_len(92, scale);
        else if (is_kind<ov::FindInFile>(ov->kind))
            s.find = scaled_len(50, scale);
    }
    return s;
}

PaneLayout pane_layout(const App& app, const PaneRect& pane, float scale, bool focus) {
    PaneLayout l;
    l.pane_id = pane.pane_id;
    l.rect = pane.rect;
    l.strips = pane_strips(app, pane.pane_id, scale, focus);
    const SplitPane* found = find_pane(app.tabs.split_tree, pane.pane_id);
    // A document and column are set only when the active tab resolves to a document; without them
    // paint_pane draws the strips and no text area.
    if (found && pane_document(app, *found)) {
        l.document = found->tabs[found->active];
        // The column lies below all the strips and follows the max-width setting.
        l.column = text_column(scale, app.config.settings.max_width, pane.rect, l.strips.top());
    }
    return l;
}

void paint_pane(const App& app, DrawContext& c, const PaneLayout& layout, bool focus) {
    const PaneId pane_id = layout.pane_id;
    const Rect P = layout.rect;
    const SplitPane* found = find_pane(app.tabs.split_tree, pane_id);
    if (!found) return;
    // A copy: painting must not hold a pointer into the tree.
    const SplitPane pane = *found;
    const PaneStrips& s = layout.strips;
    auto doc_it =
        layout.document ? app.tabs.documents.find(*layout.document) : app.tabs.documents.end();
    const Document* doc = doc_it == app.tabs.documents.end() ? nullptr : &doc_it->second;

    if (!focus) {
        paint_tab_strip(app, c, pane, P, s.tabs);
        paint_toolbar(c, doc, P, s.tabs, s.toolbar);
        fill_within(c.canvas, Rect{P.x, at(P.y + int64_t{s.tabs} + s.toolbar), P.w, 1}, P,
                    c.palette.border);
    }
    // First y below the toolbar's 1-pixel rule, which exists only outside focus mode.
    const int64_t below_line = P.y + int64_t{s.tabs} + s.toolbar + (focus ? 0 : 1);
    if (s.banner > 0 && doc)
        paint_banner(c, *doc, pane_id, P, Rect{P.x, at(below_line), P.w, s.banner});
    // s.find is nonzero only when pane_strips saw an overlay, so the overlay dereference depends
    // on layout and painting reading the same app state.
    if (s.find > 0)
        paint_find_bar(c, *app.modal.overlay, app.input.ime_preedit, pane_id, P,
                       Rect{P.x, at(below_line + s.banner), P.w, s.find});
    if (!doc) return;
    // own_view, when set, is this pane's layout of a document that a later pane laid out again in
    // the same frame.
    paint_text_area(app, c, *doc, layout.own_view ? *layout.own_view : doc->view, P, layout.column,
                    focus);
}

}  // namespace tsry
