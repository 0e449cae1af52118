// Menu bar, splitters, status bar and focus-mode hint.
#include "ui/paint/chrome.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/ascii.h"
#include "base/check.h"
#include "ui/commands/menus.h"
#include "ui/documents/documents.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"

namespace tsry {

// Focus mode zeroes both bar heights and both panels, so the content fills the whole window;
// otherwise the content height is the window height less the two bars, clamped at zero.
FrameLayout frame_layout(const App& app, uint32_t width, uint32_t height, float s, bool focus) {
    FrameLayout f;
    f.scale = s;
    f.focus = focus;
    f.width = width;
    f.height = height;
    f.menu_height = focus ? 0 : scaled_len(kStyle.menu_bar_height, s);
    f.status_height = focus ? 0 : scaled_len(kStyle.status_bar_height, s);
    f.content_height =
        clamp_len(int64_t{height} - int64_t{f.menu_height} - int64_t{f.status_height});
    // Panel thresholds use logical width, window pixels divided by scale: a 1600-pixel window at
    // scale 2 is 800 logical, enough for the tree (over 640) but not the outline (over 820).
    const double logical = double(width) / s;
    if (app.panels.show_tree && !focus && logical > 640)
        f.tree_width = saturating_cast<uint32_t>(double(s) * app.panels.tree_width);
    if (app.panels.show_outline && !focus && logical > 820)
        f.outline_width = saturating_cast<uint32_t>(double(s) * app.panels.outline_width);
    // Both panels at their widest in a narrow window would leave the panes a
    // sliver whose clicks land in the tab strip: drop the outline, then the
    // tree, for this frame.
    const int64_t room = scaled_len(300, s);
    // With width 900, scale 1, tree 250 and outline 400: 250+400+300 is 950, over 900, so the
    // outline drops; 250+0+300 is 550, so the tree stays.
    if (int64_t{f.tree_width} + f.outline_width + room > int64_t{width}) f.outline_width = 0;
    if (int64_t{f.tree_width} + f.outline_width + room > int64_t{width}) f.tree_width = 0;
    // The pane area starts right of the tree and below the menu bar; its width never falls below
    // 1, even when the panels alone fill the window.
    f.content = Rect{clamp_coord(f.tree_width), clamp_coord(f.menu_height),
                     clamp_len(std::max<int64_t>(
                         int64_t{width} - int64_t{f.tree_width} - int64_t{f.outline_width}, 1)),
                     f.content_height};
    if (f.tree_width > 0)
        f.tree_rect = Rect{0, clamp_coord(f.menu_height), f.tree_width, f.content_height};
    // The outline sits against the window's right edge.
    if (f.outline_width > 0)
        f.outline_rect = Rect{clamp_coord(int64_t{width} - f.outline_width),
                              clamp_coord(f.menu_height), f.outline_width, f.content_height};
    return f;
}

void paint_menu_bar(const App& app, DrawContext& c, const FrameLayout& f) {
    const Palette& pal = c.palette;
    const uint32_t bar = f.menu_height;
    fill_rect(c.canvas, Rect{0, 0, f.width, bar}, pal.panel);
    fill_rect(c.canvas, Rect{0, clamp_coord(int64_t{bar} - 1), f.width, 1}, pal.border);
    // While Alt is held, each title's access key is underlined.
    const bool alt = (app.input.modifiers & kModAlt) != 0;
    const std::optional<OpenMenu>& menu = app.modal.menu;
    int64_t x = len(c, 8);
    const int32_t y = off(c, 3);
    const uint32_t ih = clamp_len(int64_t{bar} - len(c, 7));
    auto menus = menu_bar();
    // Titles run left to right from 8 scaled pixels, each item being its text width plus 22 scaled
    // pixels, so x advances by that width.
    for (size_t i = 0; i < menus.size(); ++i) {
        const BarMenuInfo& m = menus[i];
        const float tw = text_width(c, m.title, 13);
        const uint32_t w = extent_from_float(tw) + len(c, 22);
        const Rect item{clamp_coord(x), y, w, ih};
        bool lit = false;
        // While a menu is open, only the title it was opened from is lit and hover is ignored; a
        // menu opened from elsewhere lights no title.
        if (menu) {
            auto* b = std::get_if<BarMenu>(&menu->origin);
            lit = b && b->index == i;
        } else {
            lit = hovered(c, item);
        }
        if (lit)
            fill_rounded_rect(c.canvas, item, len(c, kStyle.row_radius),
                              hover_fill(pal, pal.panel));
        // The label is centred in its item; the underline below reuses the same offset so it lines
        // up with the glyph.
        const double centre = std::max(0.0, (double(w) - tw) / 2);
        draw_label_in_band(c, m.title, clamp_coord(x + px_from_float(centre)), y, ih,
                           extent_from_float(tw), 13, pal.text);
        if (alt) {
            const std::string lower = ascii_lower(m.title);
            // The key is searched in the lowercased title; an empty or unfound key underlines the
            // first character, and the size check skips an empty title.
            size_t p = m.access_key.empty() ? std::string::npos : lower.find(m.access_key);
            if (p == std::string::npos) p = 0;
            if (p < m.title.size()) {
                const float before = text_width(c, m.title.substr(0, p), 13);
                const float ch = text_width(c, m.title.substr(p, 1), 13);
                fill_rect(c.canvas,
                          Rect{clamp_coord(x + px_from_float(before + (double(w) - tw) / 2)),
                               clamp_coord(int64_t{len(c, 3)} + len(c, 1) + (3 * int64_t{ih}) / 4),
                               extent_from_float(ch), 1},
                          pal.text);
            }
        }
        // Records the item as a click target carrying the title's index.
        push(c, item, chrome::MenuTitle{i});
        x += w;
    }
}

void paint_splitter_handles(const App& app, DrawContext& c) {
    const auto& handles = app.frame.splitters;
    const auto* dragging =
        app.input.drag ? std::get_if<drag::SplitRatio>(&*app.input.drag) : nullptr;
    for (size_t i = 0; i < handles.size(); ++i) {
        const Rect g = handles[i].grab;
        // A handle lights while the pointer is over its grab area or while it is the one being
        // dragged.
        const bool hot = (c.pointer && rect_contains(g, c.pointer->first, c.pointer->second)) ||
                         (dragging && dragging->index == i);
        const uint32_t colour = hot ? c.palette.accent : c.palette.border;
        // The drawn line is the grab band narrowed by 4 and inset by 2; bands narrower than 7 draw
        // a 2-pixel line, so a 10-wide grab draws 6 at x+2.
        auto reduced = [](uint32_t v) { return v < 7 ? 2u : v - 4; };
        // A down handle narrows its height; any other narrows its width.
        Rect line = handles[i].down ? Rect{g.x, g.y + 2, g.w, reduced(g.h)}
                                    : Rect{g.x + 2, g.y, reduced(g.w), g.h};
        fill_rect(c.canvas, line, colour);
        push(c, g, hit::Splitter{i});
    }
}

// Returns string literals or an empty view when the document is clean, so the view outlives the
// call.
std::string_view state_word(const App& app, const Document& d) {
    if (is_loading(d)) return "Loading\u2026";
    if (is_saving(d)) return "Saving\u2026";
    if (document_dirty(d)) {
        if (is_untitled(d)) return "Not saved yet \u00B7 File \u25B8 Save to choose a name";
        // A held disk version stops autosave until "Keep my edits" or a
        // reload: promising a save then would lose edits to a quit.
        if (app.config.settings.autosave && !d.disk_version)
            return "Unsaved \u00B7 autosaves shortly";
        return "Unsaved changes";
    }
    return {};
}

std::string caret_place_text(const Document& d) {
    const Rope& text = d.buffer.text;
    // The cursor is clamped to the text length before the line lookup, so a cursor past the end
    // reports the last position.
    const uint64_t cursor = std::min<uint64_t>(d.buffer.cursor, text.len_chars());
    const uint64_t line = text.char_to_line(cursor);
    // The column counts characters from the line's start; both numbers are shown from 1, so cursor
    // 12 on a line starting at character 10 reads "Ln 2, Col 3".
    const uint64_t col = cursor - text.line_to_char(line);
    return "Ln " + std::to_string(line + 1) + ", Col " + std::to_string(col + 1) + "  \u00B7  " +
           (d.buffer.line_ending == "\r\n" ? "CRLF" : "LF");
}

void paint_status_bar(const App& app, DrawContext& c, const FrameLayout& f) {
    const Palette& pal = c.palette;
    const uint32_t bar = f.status_height;
    const int32_t y0 = clamp_coord(int64_t{f.height} - bar);
    fill_rect(c.canvas, Rect{0, y0, f.width, bar}, pal.panel);
    fill_rect(c.canvas, Rect{0, y0, f.width, 1}, pal.border);

    // From the right; a button for a side panel shows pressed while it is shown.
    struct Button {
        std::string_view label;
        CommandKind command;
        // A member pointer into PanelState; when set and true the button draws pressed, and null
        // leaves it plain.
        bool PanelState::*shown;
    };
    // Laid out from the right edge, so Settings is rightmost and Files leftmost.
    static constexpr Button buttons[] = {
        {"Settings", CommandKind::Settings, nullptr},
        {"Focus", CommandKind::Focus, nullptr},
        {"Split", CommandKind::SplitRight, nullptr},
        {"Outline", CommandKind::ToggleOutline, &PanelState::show_outline},
        {"Files", CommandKind::ToggleTree, &PanelState::show_tree},
    };
    int64_t right = int64_t{f.width} - len(c, 6);
    int64_t left = right;
    const int32_t by = clamp_coord(int64_t{y0} + len(c, 3));
    const uint32_t bh = clamp_len(int64_t{bar} - len(c, 6));
    for (const Button& b : buttons) {
        const int64_t w = extent_from_float(text_width(c, b.label, 12)) +
                          int64_t{len(c, kStyle.bar_button_padding)};
        left = right - w;
        draw_button(c, b.label, Rect{clamp_coord(left), by, clamp_len(w), bh},
                    hit::RunCommand{b.command, 0},
                    b.shown && app.panels.*b.shown ? ButtonStyle::Pressed : ButtonStyle::Plain,
                    kRegular, LabelAlign::Centre);
        // The next button ends a gap left of this one; after the loop, left is the leftmost
        // button's edge.
        right = left - len(c, kStyle.bar_button_gap);
    }
    const int64_t r = left - len(c, 2);

    // Without an active document the message may run up to 12 scaled pixels short of the buttons.
    int64_t message_end = r - len(c, 12);
    std::string_view word;
    if (auto id = active_document_id(app.tabs)) {
        const Document* d = find_document(app.tabs, *id);
        TSRY_CHECK(d != nullptr, "the active tab names a document that does not exist");
        const std::string pos = caret_place_text(*d);
        const int64_t pw = extent_from_float(text_width(c, pos, 11.5f));
        // The caret place is right-aligned 12 scaled pixels left of the buttons, and the message
        // then stops 16 short of it.
        const int64_t px = r - len(c, 12) - pw;
        draw_label_in_band(c, pos, clamp_coord(px), y0, bar, pw + 4, 11.5f, pal.muted);
        message_end = px - len(c, 16);
        word = state_word(app, *d);
    }
    std::string message;
    // Message priority: a hover tooltip, then the status text, then the document's state word.
    if (auto tip = hover_tooltip(app))
        message = std::move(tip->second);
    else if (!app.status.empty())
        message = app.status;
    else
        message = std::string(word);
    // The message's band is kept at least 10 pixels wide even when the right side leaves no room.
    draw_label_in_band(c, message, off(c, 14), y0, bar,
                       std::max<int64_t>(message_end - len(c, 20), 10), 11.5f, pal.muted);
}

void paint_focus_hint(DrawContext& c, const FrameLayout& f) {
    constexpr std::string_view hint = kFocusModeHint;
    const float tw = text_width(c, hint, 11);
    // The hint is right-aligned in a box 220 wide whose left side is 230 from the window's right
    // edge; text wider than the box starts at the box's left and runs on past it.
    const int64_t box = len(c, 220);
    const int64_t x =
        int64_t{f.width} - len(c, 230) + px_from_float(std::max(0.0, double(box) - tw));
    // Vertically centred in a 22-high band starting 26 above the bottom, taking the text's height
    // as 16.5 times the scale.
    const int64_t y = int64_t{f.height} - len(c, 26) +
                      (int64_t{len(c, 22)} - int64_t{extent_from_float(16.5 * c.scale)}) / 2;
    draw_label(c, hint, clamp_coord(x), clamp_coord(y), extent_from_float(tw), 11, c.palette.muted);
}

}  // namespace tsry
