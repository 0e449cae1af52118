#include "ui/gui/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "render/canvas/saturate.h"
#include "ui/gui/shell_style.h"

namespace tsry {
namespace {

constexpr float kButtonText = 13;
constexpr float kFieldText = 15;
constexpr std::string_view kCaret = "│";

// An accent fill under the pointer: every channel lifted a fifth of the way
// toward white.
uint32_t lighten(uint32_t colour) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float ch = static_cast<float>((colour >> shift) & 0xFF);
        const uint32_t v = static_cast<uint32_t>(std::round(0.8f * ch + 51.0f));
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

// Byte offsets of the characters of s, with s.size() after the last one. A
// stray continuation byte counts with the character before it.
std::vector<size_t> char_starts(std::string_view s) {
    std::vector<size_t> starts;
    starts.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 || i == 0) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// The characters [from, to) of a string with the given starts.
std::string_view chars(std::string_view s, const std::vector<size_t>& starts, size_t from,
                       size_t to) {
    return s.substr(starts[from], starts[to] - starts[from]);
}

}  // namespace

void draw_button(DrawContext& c, std::string_view label, Rect rect, HitAction action,
                 ButtonStyle style, uint8_t text_style, LabelAlign align) {
    const Palette& p = c.palette;
    const bool hot = hovered(c, rect);
    const uint32_t radius = len(c, 5);

    std::optional<uint32_t> fill;
    std::optional<uint32_t> inner;
    uint32_t label_colour = p.text;
    switch (style) {
        case ButtonStyle::Bordered:
            fill = mix(p.text, p.border, 0.20f, 0.80f);
            inner = hot ? p.border : p.card;
            break;
        case ButtonStyle::Accent:
            fill = hot ? lighten(p.accent) : p.accent;
            // The label follows the resting fill, so it does not flip under the pointer.
            label_colour = label_on_fill(p.accent);
            break;
        case ButtonStyle::Danger:
            fill = hot ? danger_fill_hovered : danger_fill;
            label_colour = 0xFFFFFF;
            break;
        case ButtonStyle::Pressed:
            fill = selected_fill(p, p.card);
            break;
        case ButtonStyle::Plain:
        default:
            if (hot) fill = p.border;
            label_colour = hot ? p.text : p.muted;
            break;
    }
    if (fill && inner) {
        fill_framed_rounded_rect(c.canvas, rect, radius, *fill, *inner);
    } else {
        if (fill) fill_rounded_rect(c.canvas, rect, radius, *fill);
        if (inner) fill_rounded_rect(c.canvas, inset(rect, 1), len_minus(radius, 1), *inner);
    }

    int64_t x = rect.x;
    int64_t usable = 0;
    if (align == LabelAlign::Centre) {
        const double width = text_width(c, label, kButtonText, text_style);
        const double offset = std::max(0.0, (static_cast<double>(rect.w) - width) / 2);
        const int64_t shift = saturating_cast<int32_t>(offset);
        x += shift;
        usable = int64_t{rect.w} - shift;
    } else {
        x += off(c, 10);
        usable = len_minus(rect.w, len(c, 14));
    }
    draw_label_in_band(c, label, clamp_coord(x), rect.y, rect.h, usable, kButtonText, label_colour,
                       text_style);
    push(c, rect, std::move(action));
}

void draw_shadow(DrawContext& c, Rect rect, ShadowCover cover) {
    const int64_t d = std::max<uint32_t>(len(c, 1.5), 1);
    const int64_t dy = off(c, 5);
    // What the card hides: all of it but a margin wider than its corners.
    const Rect hole = cover == ShadowCover::OpaqueCard ? inset(rect, len(c, 12)) : Rect{};
    // Nine layers of faint black, each a step wider, blended in one pass.
    std::array<Rect, 9> layers;
    for (int64_t k = 9; k >= 1; --k) {
        const int64_t spread = k * d;
        layers[static_cast<size_t>(9 - k)] =
            Rect{clamp_coord(int64_t{rect.x} - spread), clamp_coord(int64_t{rect.y} + dy - spread),
                 clamp_len(int64_t{rect.w} + 2 * spread), clamp_len(int64_t{rect.h} + 2 * spread)};
    }
    blend_layers(c.canvas, layers, hole, 0x000000, 3);
}

Rect modal_card(DrawContext& c, uint32_t window_width, uint32_t window_height,
                float preferred_width, uint32_t preferred_height) {
    const uint32_t margin = len(c, 24);
    const uint32_t cw =
        std::min(len(c, std::max(0.0f, preferred_width)), len_minus(window_width, margin));
    const uint32_t ch = std::min(preferred_height, len_minus(window_height, margin));
    const int64_t x = (int64_t{window_width} - cw) / 2;
    const int64_t centred_y = (int64_t{window_height} - ch) / 2;
    const int64_t y = std::min<int64_t>(len(c, 120), std::max<int64_t>(len(c, 12), centred_y));
    const Rect card{clamp_coord(x), clamp_coord(y), cw, ch};

    const Palette& p = c.palette;
    const uint32_t radius = len(c, kStyle.card_radius);
    draw_shadow(c, card, ShadowCover::OpaqueCard);
    fill_framed_rounded_rect(c.canvas, card, radius, mix(p.text, p.border, 0.15f, 0.85f), p.card);
    push(c, card, chrome::Absorb{});
    return card;
}

int32_t settings_toggle_row(DrawContext& c, int32_t x, uint32_t width, int32_t y, uint32_t height,
                            std::string_view title, std::optional<std::string_view> description,
                            SettingKey key, bool on) {
    const Palette& p = c.palette;
    // At a large scale the margins can exceed the width; the row then has no
    // width rather than one that wraps around.
    const Rect row{clamp_coord(int64_t{x} + len(c, 10)), y, len_minus(width, len(c, 20)), height};
    if (hovered(c, row)) fill_rounded_rect(c.canvas, row, len(c, 7), hover_fill(p, p.card));

    const int64_t side = len(c, kStyle.settings_side);
    const int32_t tx = clamp_coord(int64_t{x} + side);
    const int64_t usable = std::max<int64_t>(0, int64_t{width} - int64_t{len(c, 60)} - 2 * side);
    if (description) {
        draw_label_in_band(c, title, tx, clamp_coord(int64_t{y} - len(c, 9)), height, usable, 13,
                           p.text);
        draw_label_in_band(c, *description, tx, clamp_coord(int64_t{y} + len(c, 10)), height,
                           usable, 11, p.muted);
    } else {
        draw_label_in_band(c, title, tx, y, height, usable, 13, p.text);
    }

    const uint32_t track_w = len(c, 40);
    const uint32_t track_h = len(c, 22);
    const int64_t track_x = int64_t{x} + width - track_w - side;
    const int64_t track_y = int64_t{y} + (int64_t{height} - int64_t{track_h}) / 2;
    const uint32_t off_colour =
        p.is_light ? mix(p.border, p.text, 0.78f, 0.22f) : mix(p.border, p.text, 0.72f, 0.28f);
    fill_rounded_rect(c.canvas, Rect{clamp_coord(track_x), clamp_coord(track_y), track_w, track_h},
                      track_h / 2, on ? p.accent : off_colour);

    const uint32_t gap = len(c, 3);
    const uint32_t knob = len_minus(track_h, len(c, 6));
    const int64_t knob_x = on ? track_x + track_w - gap - knob : track_x + gap;
    fill_rounded_rect(c.canvas, Rect{clamp_coord(knob_x), clamp_coord(track_y + gap), knob, knob},
                      knob / 2, 0xFFFFFF);

    push(c, row, chrome::SettingsToggle{key});
    return clamp_coord(int64_t{y} + height);
}

namespace {

// The characters [from, to) of display (the field's text with the caret
// glyph at char caret when focused) that the field shows.
struct FieldWindow {
    size_t from = 0;
    size_t to = 0;
};

FieldWindow field_window(DrawContext& c, std::string_view display, const std::vector<size_t>& d,
                         bool cursor_set, size_t caret, bool focused, int64_t usable) {
    const std::optional<uint64_t> cursor =
        cursor_set ? std::optional<uint64_t>(caret) : std::nullopt;
    const size_t n = d.size() - 1;
    const auto fits = [&](size_t from, size_t to) {
        return text_width(c, chars(display, d, from, to), kFieldText) <= static_cast<float>(usable);
    };

    // What must stay in view: everything up to the caret (its glyph
    // included); without a cursor that is the end of the text.
    size_t need = n;
    if (cursor) need = focused ? caret + 1 : caret;

    if (!cursor) {
        // Drop from the front by a character-count estimate so the end stays
        // in view; measured afterwards, as wide letters can still overrun.
        const double per_char = 7.5 * static_cast<double>(c.scale);
        const uint64_t fit = per_char > 0 ? saturating_cast<uint64_t>(usable / per_char) : 0;
        const size_t keep = static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(fit, 8), n));
        const size_t drop = n - keep;
        if (fits(drop, n)) return {drop, n};
    }

    // Anything wider than the label box wraps and its later lines are not
    // drawn, so the window of characters shown must fit as a whole: the
    // start stays while everything up to the caret fits, else the caret
    // sits at the right edge. Hardly a character is narrower than 2·s at
    // this size, which bounds how many are worth measuring.
    const double narrowest = std::max(2.0 * static_cast<double>(c.scale), 1e-3);
    const size_t span = static_cast<size_t>(
        std::min<double>(static_cast<double>(n), static_cast<double>(usable) / narrowest + 8));

    size_t from = 0;
    if (need > 0 && !(need <= span && fits(0, need))) {
        // Smallest start from which [start, need) fits; the caret alone when
        // even that is too wide.
        size_t lo = need > span ? need - span : 0;
        size_t hi = need - 1;
        if (!fits(hi, need)) {
            from = hi;
        } else {
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (fits(mid, need))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            from = lo;
        }
    }
    size_t to = need;
    const size_t last = std::min(n, from + std::max(span, need - from));
    if (last > need && fits(from, need)) {
        if (fits(from, last)) {
            to = last;
        } else {
            // Largest end from which [from, end) still fits.
            size_t lo = need;
            size_t hi = last - 1;
            while (lo < hi) {
                const size_t mid = hi - (hi - lo) / 2;
                if (fits(from, mid))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            to = lo;
        }
    }
    return {from, to};
}

}  // namespace

std::string text_field_display(DrawContext& c, std::string_view text,
                               std::optional<uint64_t> cursor, bool focused, int64_t usable) {
    const std::vector<size_t> t = char_starts(text);
    const size_t text_chars = t.size() - 1;
    const size_t caret =
        cursor && *cursor <= text_chars ? static_cast<size_t>(*cursor) : text_chars;
    std::string display(text.substr(0, t[caret]));
    if (focused) display += kCaret;
    display += text.substr(t[caret]);
    const std::vector<size_t> d = char_starts(display);
    const FieldWindow w = field_window(c, display, d, cursor.has_value(), caret, focused, usable);
    return std::string(chars(display, d, w.from, w.to));
}

void text_field(DrawContext& c, Rect rect, std::string_view text, std::string_view placeholder,
                std::optional<uint64_t> cursor, FieldFocus focus, chrome::TextField action,
                std::string_view preedit) {
    const bool focused = focus == FieldFocus::Focused;
    const Palette& p = c.palette;
    const uint32_t radius = len(c, 6);
    fill_framed_rounded_rect(c.canvas, rect, radius,
                             focused ? p.accent : mix(p.text, p.border, 0.12f, 0.88f), p.bg);

    const int32_t tx = clamp_coord(int64_t{rect.x} + len(c, 12));
    const int64_t usable = len_minus(rect.w, len(c, 24));
    const int64_t right = int64_t{tx} + usable;
    const auto label = [&](std::string_view s, int64_t at, uint32_t colour) {
        if (at >= right) return;
        draw_label_in_band(c, s, clamp_coord(at), rect.y, rect.h, right - at, kFieldText, colour);
    };
    // The caret is a bar at the shaped advance of what precedes it: a "│"
    // glyph sits inside its own advance, by half a cell wider after CJK
    // text, whose font draws it full width.
    const auto caret_at = [&](int64_t x, uint32_t colour) {
        const uint32_t h = std::min(len(c, 18), rect.h);
        const Rect bar{clamp_coord(x), clamp_coord(int64_t{rect.y} + (int64_t{rect.h} - h) / 2),
                       std::max<uint32_t>(len(c, 1.5), 1), h};
        fill_rect(c.canvas, bar, colour);
        c.frame.field_caret = bar;
    };

    if (text.empty() && preedit.empty() && (!focused || !cursor)) {
        if (focused) {
            caret_at(tx, p.accent);
            label(placeholder, int64_t{tx} + len(c, 6), p.muted);
        } else {
            label(placeholder, tx, p.muted);
        }
        push(c, rect, action);
        return;
    }

    // The composition under way stands at the caret, where its commit will
    // go, and the caret after it.
    const std::vector<size_t> t = char_starts(text);
    const size_t text_chars = t.size() - 1;
    const size_t at = cursor && *cursor <= text_chars ? static_cast<size_t>(*cursor) : text_chars;
    const size_t preedit_chars = char_starts(preedit).size() - 1;
    const size_t caret = at + preedit_chars;
    std::string display(text.substr(0, t[at]));
    display += preedit;
    if (focused) display += kCaret;
    display += text.substr(t[at]);
    const std::vector<size_t> d = char_starts(display);
    const FieldWindow w = field_window(c, display, d, cursor.has_value() || preedit_chars > 0,
                                       caret, focused, usable);

    // Pieces in display chars: text, composition, caret glyph, text.
    const size_t caret_end = focused ? caret + 1 : caret;
    struct Piece {
        size_t from, to;
        uint32_t colour;
    };
    const Piece pieces[] = {{0, at, p.text},
                            {at, caret, p.accent},
                            {caret, caret_end, p.text},
                            {caret_end, d.size() - 1, p.text}};
    double advance = 0;  // of the shown chars so far, caret glyph left out
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const size_t from = std::max(pieces[i].from, w.from), to = std::min(pieces[i].to, w.to);
        if (i == 2) {
            if (focused && w.from <= caret && caret < w.to)
                caret_at(int64_t{tx} + px_from_float(advance), p.text);
            continue;
        }
        if (from >= to) continue;
        const std::string_view piece = chars(display, d, from, to);
        label(piece, int64_t{tx} + px_from_float(advance), pieces[i].colour);
        advance += text_width(c, piece, kFieldText);
    }
    push(c, rect, action);
}

TabLayout tab_layout(float scale, uint64_t count, uint64_t active, uint32_t available_width) {
    const uint64_t room = len_minus(available_width, scaled_len(34, scale));
    const uint64_t each = room / std::max<uint64_t>(count, 1);
    // At a scale so small that the narrowest tab rounds to 0 pixels, a tab
    // is still 1 pixel wide, so the count that fits stays finite.
    const uint64_t width = std::max<uint64_t>(
        std::clamp<uint64_t>(each, scaled_len(100, scale), scaled_len(190, scale)), 1);
    const uint64_t fit = std::max<uint64_t>(room / width, 1);
    uint64_t first = 0;
    if (fit < count) {
        first = active > fit - 1 ? active - (fit - 1) : 0;
        // An active index past the end still leaves the last tabs in view.
        first = std::min(first, count - fit);
    }
    return TabLayout{first, fit, static_cast<uint32_t>(width)};
}

}  // namespace tsry
