/*
 * Paints the open menu as a popup: it is sized from its items' labels and shortcuts, kept inside
 * the window, drawn as a shadow, a one-pixel border and a card, then filled with one row per item,
 * where an item without a command is a separator line. Hit regions are pushed from widest to
 * narrowest: a window-wide Dismiss, then Absorb over the popup, then one region per command row.
 * The frame's popup_painting flag is set only while this painting runs. Row positions are advanced
 * by the same heights popup_height adds up, so the rows fill the box it sizes.
 */
#include "ui/paint/menus.h"

#include <algorithm>
#include <cmath>

#include "ui/commands/command_rows.h"
#include "ui/commands/commands.h"
#include "ui/commands/menus.h"
#include "ui/gui/palette.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"

namespace tsry {
namespace {

// An item without a command is a separator, so it has an empty label.
std::string_view label_of(const MenuItem& item) {
    return item.command ? command_label(*item.command) : std::string_view{};
}

// The width is the widest label plus its shortcut plus 70 scaled units of room, rounded up, and
// never under 200 scaled units; e.g. a label of 100 and a shortcut of 40 at scale 1 give 210. The
// 4e9 cap keeps the double inside int64_t before the cast.
uint32_t popup_width(const App& app, DrawContext& c, std::span<const MenuItem> items) {
    double widest = 0;
    for (const MenuItem& item : items) {
        if (!item.command) continue;
        double w = double{text_width(c, label_of(item), 13)} +
                   double{text_width(c, menu_shortcut_text(app.config.settings.keymap, item), 13)} +
                   static_cast<double>(len(c, 70));
        widest = std::max(widest, std::ceil(w));
    }
    return std::max(clamp_len(static_cast<int64_t>(std::min(widest, 4e9))), len(c, 200));
}

// Padding above and below, plus one row height per command and one separator height per separator;
// e.g. three commands and one separator add three row heights and one separator height to twice
// the padding.
uint32_t popup_height(DrawContext& c, std::span<const MenuItem> items) {
    int64_t h = 2 * int64_t{len(c, kStyle.menu_padding)};
    for (const MenuItem& item : items)
        h += item.command ? len(c, kStyle.list_row_height) : len(c, kStyle.menu_separator_height);
    return clamp_len(h);
}

}  // namespace

void paint_menu_popup(const App& app, DrawContext& c, uint32_t window_width,
                      uint32_t window_height) {
    if (!app.modal.menu) return;
    const OpenMenu& menu = *app.modal.menu;
    c.frame.popup_painting = true;
    push(c, Rect{0, 0, window_width, window_height}, chrome::Dismiss{});

    const Palette& pal = c.palette;
    uint32_t w = popup_width(app, c, menu.items);
    uint32_t h = popup_height(c, menu.items);
    // The popup's right edge stays 4 pixels inside the window, but x is never negative; e.g.
    // window 800, width 300, menu.x 700 gives min(700, 496) = 496, and a popup wider than the
    // window goes to 0.
    int64_t x = std::max<int64_t>(0, std::min<int64_t>(menu.x, int64_t{window_width} - w - 4));
    int64_t y = std::max<int64_t>(0, std::min<int64_t>(menu.y, int64_t{window_height} - h - 4));
    Rect box{clamp_coord(x), clamp_coord(y), w, h};
    uint32_t radius = len(c, kStyle.box_radius);
    draw_shadow(c, box);
    fill_rounded_rect(c.canvas, box, radius, mix(pal.text, pal.border, 0.15f, 0.85f));
    // The card is inset by 1 on every side, with a radius 1 smaller, so the first fill shows only
    // as a one-pixel rim.
    fill_rounded_rect(
        c.canvas, Rect{box.x + 1, box.y + 1, clamp_len(int64_t{w} - 2), clamp_len(int64_t{h} - 2)},
        radius > 0 ? radius - 1 : 0, pal.card);
    push(c, box, chrome::Absorb{});

    // yc is the top of the next row or separator; it starts below the top padding.
    int64_t yc = y + len(c, kStyle.menu_padding);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (!item.command) {
            const uint32_t sep = len(c, kStyle.menu_separator_height);
            // The separator is a one-pixel line in the middle of its band, inset 10 scaled units
            // at each end.
            fill_rect(c.canvas,
                      Rect{clamp_coord(x + len(c, 10)), clamp_coord(yc + sep / 2),
                           clamp_len(int64_t{w} - len(c, 20)), 1},
                      pal.border);
            yc += sep;
            continue;
        }
        Rect b{clamp_coord(x + len(c, 4)), clamp_coord(yc), clamp_len(int64_t{w} - len(c, 8)),
               len(c, kStyle.list_row_height)};
        CommandKind kind = item.command->kind;
        bool enabled = command_enabled(app.tabs, app.workspace, kind);
        // While the menu has a keyboard highlight, it alone decides the lit row and the pointer is
        // ignored; disabled rows are never lit.
        bool lit = enabled && (menu.highlight ? *menu.highlight == i : hovered(c, b));
        if (lit)
            fill_rounded_rect(c.canvas, b, len(c, kStyle.row_radius), selected_fill(pal, pal.card));
        uint32_t colour = enabled ? pal.text : mix(pal.muted, pal.card, 0.60f, 0.40f);
        if (command_checked(app, kind))
            draw_label_in_band(c, "\u2713", b.x + off(c, 6), b.y, b.h, len(c, 18), 12, pal.accent);
        // The text starts 28 units in, past the check mark's column, and space ends it 12 units
        // before the row's right edge.
        int64_t space = int64_t{b.w} - len(c, 40);
        int32_t text_x = clamp_coord(int64_t{b.x} + len(c, 28));
        draw_label_in_band(c, label_of(item), text_x, b.y, b.h, space, 13, colour);
        std::string_view shortcut = menu_shortcut_text(app.config.settings.keymap, item);
        if (!shortcut.empty()) {
            float sw = text_width(c, shortcut, 12);
            // The shortcut is right-aligned to the end of the label's space: dx = space − width,
            // at least 0; e.g. space 200 and width 60 put it 140 units after text_x.
            int64_t dx = static_cast<int64_t>(std::max(0.0, static_cast<double>(space) - sw));
            draw_label_in_band(c, shortcut, clamp_coord(text_x + dx), b.y, b.h,
                               static_cast<int64_t>(std::ceil(sw)), 12, pal.muted);
        }
        // A disabled row still gets a region, Absorb, rather than a command.
        if (enabled)
            push(c, b, chrome::MenuCommand{kind, item.command->level});
        else
            push(c, b, chrome::Absorb{});
        yc += len(c, kStyle.list_row_height);
    }
    c.frame.popup_painting = false;
}

}  // namespace tsry
