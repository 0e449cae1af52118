// The palettes: a card near the top of the window with the title, the
// field, for the workspace search a status row, the visible rows and a
// scrollbar. Only the visible rows (at most ten) are measured and drawn.
#include <algorithm>

#include "base/overloaded.h"
#include "ui/gui/shell_style.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/paint/overlays_layout.h"
#include "ui/paint/overlays_parts.h"

namespace tsry {
namespace {

// Upper limit on the palette rows that fit, however tall the window is.
constexpr uint64_t kMaxVisibleRows = 10;
// Sample text shown beside each font family's name.
constexpr std::string_view kFontSample = "The quick brown fox 0123";

// Chooses a palette's row height in palette_geometry and its layout in paint_row.
enum class RowLook { OneLine, TwoLine, Font };

// Every kind is named, the ones no palette shows as well, so a new kind
// must choose its rows.
RowLook row_look(const OverlayKind& k) {
    return std::visit(
        overloaded{
            [](const one_of<ov::CommandPalette, ov::HeadingLevel, ov::KeyboardShortcuts> auto&) {
                return RowLook::OneLine;
            },
            [](const ov::ChooseFont&) { return RowLook::Font; },
            [](const one_of<ov::GoToFile, ov::JumpToHeading, ov::SearchWorkspace,
                            ov::OpenRecent> auto&) { return RowLook::TwoLine; },
            [](const one_of<ov::GoToLine, ov::FindInFile, ov::FindReplace, ov::SettingsPage,
                            ov::ChangeShortcut, ov::NewNote, ov::NewFolder, ov::RenameEntry,
                            ov::DeleteEntry, ov::UnsavedClose, ov::UnsavedExit,
                            ov::UnsavedSwitch> auto&) { return RowLook::TwoLine; },
        },
        k);
}

// The shortcut chip at the right end of a one-line row; returns its width.
int64_t shortcut_chip(DrawContext& c, Rect row, int64_t right, std::string_view text,
                      bool unassigned) {
    const Palette& p = c.palette;
    // The chip is its text's width plus 18, with its right edge at right, starting 6 below the
    // row's top and 12 shorter than the row.
    const int64_t w = text_extent(c, text, 12) + len(c, 18);
    const Rect chip = rect_of(right - w, row.y + off(c, 6), w, int64_t{row.h} - len(c, 12));
    framed_box(c, chip, len(c, 4), p.border, p.bg);
    draw_centred_label(c, text, chip, 12, unassigned ? p.muted : p.text);
    return w;
}

void paint_row(DrawContext& c, const Overlay& o, const OverlayEntry& e, Rect row, RowLook look,
               bool selected) {
    const Palette& p = c.palette;
    // The selected fill takes precedence, so a hovered selected row shows as selected.
    if (selected)
        fill_rounded_rect(c.canvas, row, len(c, kStyle.row_radius), selected_fill(p, p.card));
    else if (hovered(c, row))
        fill_rounded_rect(c.canvas, row, len(c, kStyle.row_radius), hover_fill(p, p.card));
    const int64_t tx = row.x + off(c, 10);
    const int64_t t = std::max<int64_t>(0, int64_t{row.w} - len(c, 20));
    switch (look) {
        case RowLook::OneLine: {
            const bool shortcuts = is_kind<ov::KeyboardShortcuts>(o.kind);
            int64_t chip = 0;
            // A chip appears when the entry has a detail, or always in the keyboard shortcuts
            // list, where an empty detail reads "unassigned" in the muted colour; the label loses
            // the chip's width plus 8.
            if (!e.detail.empty() || shortcuts) {
                const bool unassigned = e.detail.empty();
                chip = shortcut_chip(c, row, tx + t, unassigned ? "unassigned" : e.detail,
                                     unassigned) +
                       len(c, 8);
            }
            draw_label_in_band(c, e.label, clamp_coord(tx), row.y, row.h,
                               std::max<int64_t>(0, t - chip), 13, p.text);
            break;
        }
        case RowLook::TwoLine: {
            // The label gets the upper 60% of the row, starting 2 down, and the detail the band
            // from 55%; e.g. h = 46 gives a 27-tall label band and an 18-tall detail band starting
            // 25 down.
            const int64_t h = row.h;
            const float width = static_cast<float>(t);
            draw_label_in_band(c, fit_text(c, e.label, width, 13), clamp_coord(tx),
                               clamp_coord(row.y + off(c, 2)), 6 * h / 10, t, 13, p.text);
            draw_label_in_band(c, fit_text(c, e.detail, width, 11), clamp_coord(tx),
                               clamp_coord(row.y + 55 * h / 100), 4 * h / 10, t, 11, p.muted);
            break;
        }
        case RowLook::Font: {
            // Each family is shown in itself; everything else keeps the
            // interface font.
            std::string family = std::move(c.family);
            c.family = e.label;
            const int64_t half = t / 2;
            draw_label_in_band(c, fit_text(c, e.label, static_cast<float>(half), 14),
                               clamp_coord(tx), row.y, row.h, half, 14, p.text);
            draw_label_in_band(c, kFontSample, clamp_coord(tx + half), row.y, row.h, half, 14,
                               p.muted);
            c.family = std::move(family);
            break;
        }
    }
}

}  // namespace

// At or above kFindRows the count is shown as "500+"; otherwise 1 is singular and any other number
// is plural.
std::string match_count_text(size_t n) {
    if (n >= kFindRows) return "500+ matches";
    return std::to_string(n) + (n == 1 ? " match" : " matches");
}

std::string_view empty_list_text(const Overlay& o) {
    // A running search is reported before any other case.
    if (o.searching) return "Searching…";
    if (is_kind<ov::SearchWorkspace>(o.kind) && o.query.empty()) return "Type to search";
    return "No matches";
}

PaletteGeometry palette_geometry(const OverlayKind& kind, float scale, Rect window,
                                 uint32_t menu_bar_height, uint64_t rows) {
    // Lengths use the plain scale, not the DrawContext, because prepare_overlay calls this before
    // painting with only a scale.
    auto s = [&](double n) { return int64_t{scaled_len(n, scale)}; };
    PaletteGeometry g;
    const RowLook look = row_look(kind);
    g.row_height = clamp_len(look == RowLook::OneLine ? s(36)
                             : look == RowLook::Font  ? s(40)
                                                      : s(46));
    // The card is 720 scaled units wide, or the window width minus 40 if that is smaller, never
    // negative, and centred horizontally.
    const int64_t w = std::max<int64_t>(0, std::min<int64_t>(s(720), int64_t{window.w} - s(40)));
    const int64_t x = window.x + (int64_t{window.w} - w) / 2;
    const int64_t y = window.y + int64_t{menu_bar_height} + s(40);
    int64_t header = s(kStyle.card_title_height) + s(kStyle.field_row_height) + s(14);
    if (is_kind<ov::SearchWorkspace>(kind)) header += s(40);
    g.header = clamp_len(header);
    // room is the height left below the header, with a 24-unit bottom margin; e.g. a window 800
    // high, menu bar 30, header 150 at scale 1 gives 800 − (70 + 24 + 150) = 556, which is 12 rows
    // of 46, capped to 10.
    const int64_t room = std::max<int64_t>(0, int64_t{window.h} - (y - window.y + s(24) + header));
    const int64_t h = g.row_height;
    g.fit = (h == 0 || room < h) ? 1 : std::min<uint64_t>(uint64_t(room / h), kMaxVisibleRows);
    // At least one row is reserved, so an empty list still has a row for its empty text.
    const uint64_t shown = std::max<uint64_t>(1, std::min(g.fit, rows));
    g.card = rect_of(x, y, w, header + h * int64_t(shown));
    return g;
}

uint64_t palette_first_row(const Overlay& o, uint64_t fit) {
    const uint64_t n = o.items.size();
    // top is lowered so the last fit rows stay filled; e.g. 25 rows, fit 10 and top 20 give 15,
    // and with 10 rows or fewer it gives 0.
    return std::min<uint64_t>(o.top, n > fit ? n - fit : 0);
}

void paint_palette(const Overlay& o, DrawContext& c, Rect window, uint32_t menu_bar_height,
                   std::string_view preedit) {
    const Palette& p = c.palette;
    const uint64_t n = o.items.size();
    const PaletteGeometry g = palette_geometry(o.kind, c.scale, window, menu_bar_height, n);
    const Rect card = g.card;
    const int64_t x = card.x;
    const int64_t y = card.y;
    const int64_t w = card.w;
    const int64_t h = g.row_height;
    auto S = [&](double v) { return int64_t{len(c, v)}; };

    draw_shadow(c, card, ShadowCover::OpaqueCard);
    framed_box(c, card, len(c, kStyle.card_radius), mix(p.text, p.border, 0.15f, 0.85f), p.card);
    push(c, card, chrome::Absorb{});

    const int64_t pad = S(kStyle.card_padding);
    const int64_t inner = std::max<int64_t>(0, w - 2 * pad);
    draw_label_in_band(c, overlay_title(o.kind), clamp_coord(x + pad), clamp_coord(y),
                       S(kStyle.card_title_height), inner, 13, p.text, kBold);
    const int64_t button = S(kStyle.small_button);
    draw_button(c, "×", rect_of(x + w - S(40), y + S(8), button, button), chrome::Dismiss{},
                ButtonStyle::Plain, kRegular, LabelAlign::Centre);
    // Only these two kinds, which are opened from the settings page, get a button back to it.
    if (is_kind<ov::KeyboardShortcuts>(o.kind) || is_kind<ov::ChooseFont>(o.kind))
        draw_button(c, "← Settings", rect_of(x + w - S(40) - S(100), y + S(8), S(94), button),
                    hit::RunCommand{CommandKind::Settings, 0}, ButtonStyle::Plain, kRegular,
                    LabelAlign::Centre);
    text_field(c, rect_of(x + pad, y + S(kStyle.card_title_height), inner, S(kStyle.field_height)),
               o.query, overlay_placeholder(o.kind), o.cursor, FieldFocus::Focused,
               chrome::TextField{0}, o.has_focus ? preedit : std::string_view());

    // r0 is the top of the part below the field: the search status row, or else the separator.
    int64_t r0 = y + S(kStyle.card_title_height) + S(kStyle.field_row_height);
    if (is_kind<ov::SearchWorkspace>(o.kind)) {
        std::string status;
        if (o.searching)
            status = "Searching…";
        else if (!o.query.empty())
            status = match_count_text(n);
        const int64_t toggle_w = S(104);
        draw_label_in_band(c, status, clamp_coord(x + pad), clamp_coord(r0), S(32),
                           std::max<int64_t>(0, inner - toggle_w), 12, p.muted);
        draw_button(c, "Match case", rect_of(x + w - pad - toggle_w, r0, toggle_w, S(32)),
                    chrome::MatchCase{},
                    o.match_case ? ButtonStyle::Pressed : ButtonStyle::Bordered, kRegular,
                    LabelAlign::Centre);
        r0 += S(40);
    }
    // The separator lies 2 units below r0; the rows start at r0 + 6.
    fill_rect(c.canvas, rect_of(x + 1, r0 + S(6) - S(4), w - 2, 1), p.border);
    const int64_t l0 = r0 + S(6);

    // The empty text takes the first row's place; with n = 0 the loop below then draws nothing.
    if (n == 0) {
        draw_label_in_band(c, empty_list_text(o), clamp_coord(x + pad), clamp_coord(l0), h, inner,
                           12.5f, p.muted);
    }

    const uint64_t fit = g.fit;
    const uint64_t first = palette_first_row(o, fit);
    const RowLook look = row_look(o.kind);
    // At most fit rows are drawn; each region carries the row's index in all items, not its place
    // on screen.
    for (uint64_t i = first; i < first + fit && i < n; ++i) {
        const Rect row = rect_of(x + S(8), l0 + int64_t(i - first) * h, w - S(16), h);
        paint_row(c, o, o.items[i], row, look, i == o.selected);
        push(c, row, hit::OverlayItem{i});
    }

    // The thumb is the track scaled by fit/n, at least 20 units, and moves over track − thumb as
    // first goes from 0 to n − fit; e.g. fit 10, h 46, n 40, first 30: track 460, thumb 115,
    // offset 345. n > fit here, so n − fit is never 0.
    if (n > fit) {
        const int64_t track = int64_t(fit) * h;
        const int64_t thumb =
            std::max<int64_t>(S(20), static_cast<int64_t>(double(track) * double(fit) / double(n)));
        const int64_t ty =
            l0 + std::max<int64_t>(0, track - thumb) * int64_t(first) / int64_t(n - fit);
        fill_rounded_rect(c.canvas, rect_of(x + w - S(7), ty, S(4), thumb), len(c, 2), p.border);
    }
}

}  // namespace tsry
