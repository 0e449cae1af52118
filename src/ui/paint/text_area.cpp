// The pane's text area: layout of the visible segments, their decorations,
// selection, find matches, caret, placeholder and scrollbar.
#include "ui/paint/text_area.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/styling/styled_text.h"
#include "render/text/draw_text.h"
#include "ui/commands/command_rows.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/glyph_bits.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/widgets.h"
#include "ui/paint/clip.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

// A table_row of this value gets rules at both its top and bottom; 0 gets only a top rule, and any
// other row value only a bottom rule.
constexpr uint8_t kDelimiterRowKind = 1;

// Colours taken from the view's palette once per paint, so every segment of the frame uses the
// same set.
struct Colours {
    uint32_t selection, find, code, line, accent, bg;
};

// Requires ranges sorted by start and not overlapping: upper_bound finds the first range starting
// after ch, so only the one before it can hold ch, as a half-open range. With {(2,5),(9,12)}, ch 4
// lands in (2,5), ch 5 does not, and ch 1 finds no earlier range.
bool in_find_range(const std::vector<std::pair<uint64_t, uint64_t>>& ranges, uint64_t ch) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), ch,
                               [](uint64_t v, const auto& r) { return v < r.first; });
    if (it == ranges.begin()) return false;
    return ch < std::prev(it)->second;
}

// Paints in layers: code and quote bands, the rule, the per-glyph fills and lines, the table
// rules, then the text over them, and last the caret, so the text is never covered by a fill.
void paint_segment(DrawContext& c, const EditorView& view, size_t index, Rect X, const Colours& col,
                   uint64_t sel_start, uint64_t sel_end, uint64_t cursor,
                   std::optional<size_t> caret_segment) {
    const LayoutLine& L = view.lines[index];
    const int64_t x_bottom = rect_bottom(X);
    const int64_t yb = X.y + int64_t{px_from_float(L.y)};
    // The band reaches the next segment's top: a segment that ends with its
    // line break is laid out one line taller than the distance to the next.
    const int64_t band_end = X.y + int64_t{px_from_float(L.y + L.advance)};
    // The band is clipped to the column vertically so a segment partly above or below it fills
    // only its visible rows.
    const int64_t top = std::max<int64_t>(yb, X.y);
    const int64_t bottom = std::min<int64_t>(band_end, x_bottom);
    if (bottom > top) {
        const int32_t t = clamp_coord(top);
        const uint32_t h = clamp_len(bottom - top);
        if (L.in_fence) fill_rect(c.canvas, Rect{X.x, t, X.w, h}, col.code);
        // The quote bar sits 8 px left of the column, 3 px wide, outside the text's own area.
        if (L.styled.block_quote) fill_rect(c.canvas, Rect{X.x - 8, t, 3, h}, col.accent);
    }
    // The rule is drawn only while its markers are hidden, three quarters of a font size below the
    // segment's top.
    if (!L.styled.rule_offsets.empty() && !L.markers_visible)
        fill_within(c.canvas,
                    Rect{X.x, clamp_coord(yb + px_from_float(0.75 * L.font_size)), X.w, 1}, X,
                    col.line);

    const bool table = L.styled.table_row != kNotTableRow;
    const bool delimiter = L.styled.table_row == kDelimiterRowKind;
    // Mapping each glyph back to a document character costs a lookup, so it is done only when a
    // selection or find match could colour it.
    const bool marks = sel_start < sel_end || !view.find_ranges.empty();
    std::optional<float> min_border, max_border;
    for (const LayoutRun& run : L.buffer.runs) {
        const int64_t row_top = X.y + int64_t{px_from_float(L.y + run.top)};
        if (row_top >= x_bottom) break;
        const uint32_t row_h = extent_from_float(run.height);
        // A run whose line has no recorded start counts its glyphs from offset 0.
        const uint64_t line_start = run.line < L.line_starts.size() ? L.line_starts[run.line] : 0;
        for (const LayoutGlyph& g : run.glyphs) {
            const uint32_t bits = g.metadata;
            // A border glyph becomes a one-pixel vertical line at its centre; the outermost
            // centres set the width of the table rules below.
            if (bits & kGlyphBorder) {
                const float centre = g.x + g.w / 2;
                fill_within(c.canvas,
                            Rect{clamp_coord(X.x + int64_t{px_from_float(centre)}),
                                 clamp_coord(row_top), 1, row_h},
                            X, col.line);
                min_border = std::min(min_border.value_or(centre), centre);
                max_border = std::max(max_border.value_or(centre), centre);
                continue;
            }
            // Delimiter rows get no glyph fills; other glyphs are skipped when there is nothing to
            // mark and they carry no code, strike or link bit.
            if (delimiter || (!marks && (bits & (kGlyphCode | kGlyphStrike | kGlyphLink)) == 0))
                continue;
            const Rect box{clamp_coord(X.x + int64_t{px_from_float(g.x)}), clamp_coord(row_top),
                           extent_from_float(g.w) + 1, row_h};
            std::optional<uint32_t> fill;
            if (marks) {
                // The glyph's offset in the styled text maps back to a source character, shifted
                // by the segment's first character to give a document index.
                const uint64_t ch = L.first_char + source_char_at(L.styled, line_start + g.start);
                // The selection wins over a find match, and the code background is used only when
                // neither applies.
                if (sel_start <= ch && ch < sel_end)
                    fill = col.selection;
                else if (in_find_range(view.find_ranges, ch))
                    fill = col.find;
            }
            if (!fill && (bits & kGlyphCode)) fill = col.code;
            if (fill) fill_within(c.canvas, box, X, *fill);
            // The strike line lies at half the run's height and the link underline at 0.85 of it.
            if (bits & kGlyphStrike)
                fill_within(
                    c.canvas,
                    Rect{box.x, clamp_coord(row_top + px_from_float(0.5 * run.height)), box.w, 1},
                    X, col.line);
            if (bits & kGlyphLink)
                fill_within(
                    c.canvas,
                    Rect{box.x, clamp_coord(row_top + px_from_float(0.85 * run.height)), box.w, 1},
                    X, col.accent);
        }
    }
    // The rule spans from the leftmost to the rightmost border centre, one pixel more so the right
    // border's column is covered: centres 10 and 110 give a width of 101.
    if (table && min_border) {
        const Rect base{clamp_coord(X.x + int64_t{px_from_float(*min_border)}), 0,
                        clamp_len(int64_t{px_from_float(*max_border - *min_border)} + 1), 1};
        const int32_t yt = clamp_coord(yb);
        // The band's last pixel row, so a bottom rule stays inside this segment's band.
        const int32_t ybot = clamp_coord(band_end - 1);
        auto line_at = [&](int32_t y) {
            Rect r = base;
            r.y = y;
            fill_within(c.canvas, r, X, col.line);
        };
        switch (L.styled.table_row) {
            case 0:
                line_at(yt);
                break;
            case kDelimiterRowKind:
                line_at(yt);
                line_at(ybot);
                break;
            default:
                line_at(ybot);
                break;
        }
    }

    // draw_text takes a mutable layout; it is shaped already and drawing
    // does not change what it laid out.
    draw_text(c.canvas, c.fonts, const_cast<TextLayout&>(L.buffer), X.x, clamp_coord(yb), X);

    // Only the segment holding the cursor draws the caret: 2 px wide and the font size plus 5
    // tall.
    if (caret_segment == index) {
        auto pos = cursor_position(L.buffer, char_to_visual_position(L, cursor));
        if (pos) {
            const int64_t y = yb + px_from_float(pos->top);
            if (y < x_bottom)
                fill_within(c.canvas,
                            Rect{clamp_coord(X.x + int64_t{px_from_float(pos->x)}), clamp_coord(y),
                                 2, extent_from_float(L.font_size) + 5},
                            X, col.accent);
        }
    }
}

// The placeholder is always drawn; the buttons follow only for an untitled note while no tree
// panel is shown.
void paint_empty_state(const App& app, DrawContext& c, const Document& doc, Rect P, Rect X,
                       float fs) {
    const Palette& pal = c.palette;
    draw_label_in_band(c, "Start writing\u2026", clamp_coord(X.x + int64_t{len(c, 10)}), X.y,
                       px_from_float(1.65 * fs), std::max<int64_t>(X.w, 1), 16,
                       mix(pal.muted, pal.bg, 0.65f, 0.35f));
    if (!is_untitled(doc) || app.frame.tree_rect) return;
    struct Button {
        CommandKind command;  // its label is the command's
        ButtonStyle style;
    };
    std::vector<Button> buttons = {{CommandKind::OpenFolder, ButtonStyle::Accent},
                                   {CommandKind::OpenFile, ButtonStyle::Bordered}};
    if (app.workspace.workspace_root)
        buttons.push_back({CommandKind::CreateFile, ButtonStyle::Bordered});
    int64_t x = X.x;
    const int32_t y = clamp_coord(X.y + int64_t{len(c, 64)});
    for (const Button& b : buttons) {
        const std::string_view label = command_label(CommandRef{b.command, 0});
        const int64_t w = int64_t{len(c, kStyle.button_label_padding)} +
                          extent_from_float(text_width(c, label, 13));
        Rect r{clamp_coord(x), y, clamp_len(w), len(c, kStyle.button_height)};
        // The buttons run left to right on one row with x only growing, so once one does not fit
        // in the pane none after it could.
        if (!lies_inside(P, r)) break;
        draw_button(c, label, r, hit::RunCommand{b.command, 0}, b.style, kRegular,
                    LabelAlign::Centre);
        x += w + len(c, 10);
    }
}

}  // namespace

// With scale 1, a side margin of 27, pane width 1000 and max_width 700, the width is min(700, 946)
// = 700 and x is the pane's x plus 150; height loses top and both margins. Width and height are at
// least 1.
Rect text_column(float scale, std::optional<float> max_width, Rect P, uint32_t top) {
    const int64_t side = scaled_len(kStyle.text_margin, scale);
    const int64_t aw = std::max<int64_t>(int64_t{P.w} - 2 * side, 0);
    // An unset max_width becomes 10000, which in practice leaves the pane width as the limit.
    const int64_t limit = saturating_cast<int64_t>(double{scale} * max_width.value_or(10000.0f));
    const int64_t tw = std::max<int64_t>(std::min(limit, aw), 1);
    const int64_t x = P.x + std::max<int64_t>((int64_t{P.w} - tw) / 2, 0);
    const int64_t h = std::max<int64_t>(int64_t{P.h} - (int64_t{top} + 2 * side), 1);
    return Rect{clamp_coord(x), clamp_coord(P.y + int64_t{top} + side), clamp_len(tw),
                clamp_len(h)};
}

// Estimates visual lines from characters per line at an average glyph of 0.55 em, taking whichever
// of that or the real line count is larger. Track 600, font 16, column 704: 80 per line, 8000
// chars and 50 lines give 100; content is 16·100·1.65 = 2640, so height 136; starting at character
// 4000 puts the top 232 below the track's.
ThumbPlace scroll_thumb(Rect track, float scale, float font_size, uint32_t column_width,
                        uint64_t chars, uint64_t lines, uint64_t layout_start) {
    const double fs = font_size;
    const double cpl = std::max(double(column_width) / (fs * 0.55), 1.0);
    const double visual = std::max(double(chars) / cpl, double(lines));
    const double th = double(track.h);
    double h =
        std::max(std::min(th / (fs * visual * 1.65), 1.0) * th, double(scaled_len(24, scale)));
    h = std::min(std::trunc(h), th);
    const double travel = th - h;
    // Dividing by at least 1 keeps an empty text's thumb at the track's top.
    const double frac = double(layout_start) / double(std::max<uint64_t>(chars, 1));
    return ThumbPlace{clamp_coord(track.y + int64_t{saturating_cast<int32_t>(frac * travel)}),
                      saturating_cast<uint32_t>(h)};
}

void lay_out_text_area(const ModalState& modal, const Settings& settings, FontSystem& font_system,
                       Document& doc, Rect column, bool find_bar, const Palette& palette,
                       float scale) {
    EditorView& view = doc.view;
    // Find ranges are rebuilt each layout, so they drop as soon as the bar closes or the query
    // empties.
    view.find_ranges.clear();
    if (find_bar) {
        // When find_bar is set the modal overlay must exist; it is dereferenced without a check.
        const Overlay& ov = *modal.overlay;
        if (!ov.query.empty())
            for (const OverlayEntry& e : ov.items)
                if (auto* hit = std::get_if<act::SearchHit>(&e.action))
                    view.find_ranges.emplace_back(hit->start, hit->end);
    }

    // Segments shaped in another palette (the theme changed) carry their
    // old text colours: shape them afresh.
    if (view.laid_out && !(view.palette == palette)) clear_layout_cache(view);

    // A typed key's lines were laid out when the frame kept its caret in
    // view; laying them out again would only find every segment again.
    const EditorStyle style = editor_style(settings, scale);
    if (laid_out_in_frame(view, doc.buffer, style, column)) return;
    layout_visible_lines(view, doc.buffer, doc.markdown, style, font_system, column);
}

void paint_text_area(const App& app, DrawContext& c, const Document& doc, const EditorView& view,
                     Rect P, Rect X, bool focus) {
    // The editor font size scaled to device pixels, shared by the placeholder and the scrollbar
    // estimate.
    const float fs = app.config.settings.font_size * c.scale;

    if (view.laid_out) {
        const Palette& vp = view.palette;
        // The frame was cleared in its own background just before the panes
        // were painted; refilling the column in the same colour would only
        // cost a pass over most of the canvas.
        if (vp.bg != c.palette.bg) fill_rect(c.canvas, Rect{X.x - 8, X.y, X.w + 8, X.h}, vp.bg);
        // Find matches use the accent mixed 38 to 62 into the background, fainter than the accent
        // itself.
        const Colours col{vp.selection, mix(vp.accent, vp.bg, 0.38f, 0.62f),
                          vp.hover,     vp.muted,
                          vp.accent,    vp.bg};
        const uint64_t cursor = doc.buffer.cursor;
        const uint64_t sel_start = std::min(doc.buffer.cursor, doc.buffer.anchor);
        const uint64_t sel_end = std::max(doc.buffer.cursor, doc.buffer.anchor);
        // Found once here rather than per segment, since every segment compares against the same
        // index.
        const std::optional<size_t> caret_segment = segment_for_position(view, cursor);
        for (size_t i = 0; i < view.lines.size(); ++i)
            paint_segment(c, view, i, X, col, sel_start, sel_end, cursor, caret_segment);
    }

    // The placeholder shows only for an empty document that is not loading, so a file still
    // arriving is not taken for an empty note.
    if (!focus && doc.buffer.text.empty() && !is_loading(doc))
        paint_empty_state(app, c, doc, P, X, fs);
    // With focus set the pane gets neither a scrollbar nor its hit region.
    if (focus) return;

    // The hit strip is 16 wide, wider than the 5-wide thumb 9 from the pane's right edge, so a
    // pointer near the thumb counts as over it.
    const Rect strip = intersect(
        Rect{clamp_coord(P.x + int64_t{P.w} - len(c, 9) - len(c, 6)), X.y, len(c, 16), X.h}, P);
    const int64_t bx = rect_right(P) - len(c, 9);
    const uint64_t chars = doc.buffer.text.len_chars();
    const ThumbPlace thumb =
        scroll_thumb(X, c.scale, fs, X.w, chars, doc.buffer.text.len_lines(), view.layout_start);
    const bool over = c.pointer && rect_contains(strip, c.pointer->first, c.pointer->second);
    const Rect thumb_rect = intersect(Rect{clamp_coord(bx), thumb.y, len(c, 5), thumb.h}, P);
    if (!is_empty(thumb_rect))
        fill_rounded_rect(c.canvas, thumb_rect, len(c, 3),
                          over ? c.palette.muted : c.palette.border);
    // The strip is registered as a hit region tied to this document's id, so pointer input on it
    // reaches the scrollbar.
    if (!is_empty(strip)) push(c, strip, hit::Scrollbar{doc.id});
}

}  // namespace tsry
