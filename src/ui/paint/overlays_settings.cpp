// The settings page: one card with the appearance, editor and general
// sections, drawn from a copy of the settings every frame.
#include <algorithm>
#include <array>
#include <charconv>

#include "ui/gui/shell_style.h"
#include "ui/paint/overlays_layout.h"
#include "ui/paint/overlays_parts.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

constexpr std::array<uint32_t, 8> kSwatches = {0xD9AA72, 0xE8864A, 0xD9534F, 0xD96AA0,
                                               0x9B7ED8, 0x5B9BD5, 0x4FB3A5, 0x7FB069};

struct Theme {
    std::string_view label;
    ThemeChoice choice;
};
constexpr std::array<Theme, 3> kThemes = {Theme{"Light", ThemeChoice::Light},
                                          {"Dark", ThemeChoice::Dark},
                                          {"System", ThemeChoice::System}};

// The geometry every row shares.
struct Page {
    DrawContext& c;
    const Settings& s;
    // Row, header, toggle, control and footer heights chosen by settings_page_sizes for this
    // window.
    SettingsPageSizes sz;
    Rect card;
    // Content edges are the card inset by kStyle.settings_side on each side; width is their
    // distance, never below 0.
    int64_t left = 0;   // L
    int64_t right = 0;  // E
    int64_t width = 0;  // W
    // Each row function reads this as its top and adds its own height before returning.
    int64_t y = 0;      // top of the next row
};

// Scales a design length by the context's scale through len, widened to int64_t so offsets can be
// summed before clamping.
int64_t S(const DrawContext& c, double n) {
    return len(c, n);
}

// Outline of framed controls: 14 % of the text colour mixed into 86 % of the border colour.
uint32_t box_border(const Palette& p) {
    return mix(p.text, p.border, 0.14f, 0.86f);
}

// Draws the title in a 22-unit band 8 units below pg.y, in bold accent dimmed toward the muted
// colour, then advances by the header height.
void header(Page& pg, std::string_view text) {
    DrawContext& c = pg.c;
    const Palette& p = c.palette;
    draw_label_in_band(c, text, clamp_coord(pg.left), clamp_coord(pg.y + S(c, 8)), S(c, 22),
                       pg.width, 10.5f, mix(p.accent, p.muted, 0.35f, 0.65f), kBold);
    pg.y += pg.sz.header;
}

// An ordinary row's label; returns its control's top.
int64_t row_label(Page& pg, std::string_view text) {
    DrawContext& c = pg.c;
    // The label gets the row's width less 210 units kept for the control on the right; a narrow
    // card gives it 0 rather than a negative width.
    draw_label_in_band(c, text, clamp_coord(pg.left), clamp_coord(pg.y), pg.sz.row,
                       std::max<int64_t>(0, pg.width - S(c, 210)), 13, c.palette.text);
    // Centres the control vertically in the row, e.g. a 44-pixel row and a 30-pixel control put
    // its top 7 pixels below pg.y.
    return pg.y + (int64_t{pg.sz.row} - pg.sz.control) / 2;
}

void theme_row(Page& pg) {
    DrawContext& c = pg.c;
    const Palette& p = c.palette;
    const int64_t top = row_label(pg, "Theme");
    const int64_t bw = S(c, 240);
    const Rect box = rect_of(pg.right - bw, top, bw, pg.sz.control);
    framed_box(c, box, len(c, kStyle.box_radius), box_border(p), p.bg);
    // Three equal segments inside a 2-unit inset; integer division drops the remainder, so at
    // scale 1 each is 236 / 3 = 78 wide and they leave 4 pixels on the right instead of 2.
    const int64_t seg_w = (bw - S(c, 4)) / 3;
    for (size_t i = 0; i < kThemes.size(); ++i) {
        const Rect seg = rect_of(box.x + S(c, 2) + int64_t(i) * seg_w, box.y + S(c, 2), seg_w,
                                 int64_t{pg.sz.control} - S(c, 4));
        // Selection compares the stored theme string with each choice's name, so a stored value
        // matching none selects no segment.
        const bool selected = pg.s.theme == theme_name(kThemes[i].choice);
        if (selected)
            fill_rounded_rect(c.canvas, seg, len(c, kStyle.row_radius),
                              mix(p.accent, p.card, 0.4f, 0.6f));
        else if (hovered(c, seg))
            fill_rounded_rect(c.canvas, seg, len(c, kStyle.row_radius), hover_fill(p, p.bg));
        draw_centred_label(c, kThemes[i].label, seg, 13, selected ? p.text : p.muted,
                           selected ? kBold : kRegular);
        // Every segment is clickable, the selected one too.
        push(c, seg, chrome::SetTheme{kThemes[i].choice});
    }
    pg.y += pg.sz.row;
}

void accent_row(Page& pg) {
    DrawContext& c = pg.c;
    const Palette& p = c.palette;
    row_label(pg, "Accent colour");
    // Swatch diameter; with seven gaps of g the row starts at right − 7g − 8d − 3 and steps by d +
    // g, so the last swatch ends 3 units short of the right edge.
    const uint32_t d = len(c, 20);
    const int64_t g = S(c, 10);
    const int64_t y = pg.y + (int64_t{pg.sz.row} - d) / 2;
    const uint32_t current = accent_color(pg.s);
    int64_t x = pg.right - 7 * g - 8 * int64_t{d} - S(c, 3);
    for (uint32_t colour : kSwatches) {
        const Rect swatch = rect_of(x, y, d, d);
        // An accent not in kSwatches marks no swatch as current.
        const bool is_current = colour == current;
        // The current swatch gets a ring in its own colour, a hovered one in the border colour: a
        // circle 4 units larger on each side, then a card-coloured one 2 units larger, leaving a
        // 2-unit band round the swatch.
        if (is_current || hovered(c, swatch)) {
            fill_circle(c, x - S(c, 4), y - S(c, 4), d + len(c, 8), is_current ? colour : p.border);
            fill_circle(c, x - S(c, 2), y - S(c, 2), d + len(c, 4), p.card);
        }
        fill_circle(c, x, y, d, colour);
        push(c, swatch, chrome::AccentSwatch{colour});
        x += d + g;
    }
    pg.y += pg.sz.row;
}

void font_row(Page& pg, std::string_view label, const std::string& family, SettingKey key) {
    DrawContext& c = pg.c;
    const int64_t top = row_label(pg, label);
    const int64_t bw = S(c, 230);
    // The family name is cut to the button width less 44 units, leaving room for the appended
    // arrow.
    std::string text =
        fit_text(c, family, static_cast<float>(std::max<int64_t>(0, bw - S(c, 44))), 13);
    text += "  ▾";
    draw_button(c, text, rect_of(pg.right - bw, top, bw, pg.sz.control),
                chrome::OpenFontChooser{key}, ButtonStyle::Bordered, kRegular, LabelAlign::Centre);
    pg.y += pg.sz.row;
}

void stepper_row(Page& pg, std::string_view label, const std::string& value, SettingKey key) {
    DrawContext& c = pg.c;
    const Palette& p = c.palette;
    const int64_t top = row_label(pg, label);
    const int64_t bw = S(c, 190);
    const int64_t ch = pg.sz.control;
    const Rect box = rect_of(pg.right - bw, top, bw, ch);
    framed_box(c, box, len(c, kStyle.box_radius), box_border(p), p.bg);
    // Minus and plus are 34-unit parts at the box's two ends; the value sits between them.
    const int64_t b = S(c, 34);
    const Rect minus = rect_of(box.x, box.y, b, ch);
    const Rect plus = rect_of(box.x + bw - b, box.y, b, ch);
    for (auto [part, sign, step] : {std::tuple{minus, "−", -1}, std::tuple{plus, "+", 1}}) {
        if (hovered(c, part))
            fill_rounded_rect(c.canvas, inset(part, 2), len(c, kStyle.row_radius),
                              hover_fill(p, p.bg));
        draw_centred_label(c, sign, part, 15, p.text);
        // Both parts carry the same key, with step −1 or +1.
        push(c, part, chrome::Stepper{step, key});
    }
    // Separators are 1 pixel wide and inset 6 units at top and bottom.
    const int64_t sep_h = ch - S(c, 12);
    fill_rect(c.canvas, rect_of(box.x + b, box.y + S(c, 6), 1, sep_h), p.border);
    fill_rect(c.canvas, rect_of(box.x + bw - b, box.y + S(c, 6), 1, sep_h), p.border);
    // The value area starts 1 pixel after the left separator and stops at the right one.
    draw_centred_label(c, value, rect_of(box.x + b + 1, box.y, bw - 2 * b - 1, ch), 13, p.text);
    pg.y += pg.sz.row;
}

void toggle_row(Page& pg, std::string_view title, std::string_view description, SettingKey key,
                bool on) {
    std::optional<std::string_view> desc;
    // Descriptions are dropped in the compact layout, where toggles are only as tall as rows.
    if (!pg.sz.compact) desc = description;
    // The toggle spans the card's full width rather than pg.left to pg.right, and
    // settings_toggle_row returns the y below it, so pg.y is replaced, not advanced.
    pg.y = settings_toggle_row(pg.c, pg.card.x, pg.card.w, clamp_coord(pg.y), pg.sz.toggle, title,
                               desc, key, on);
}

void shortcuts_row(Page& pg) {
    DrawContext& c = pg.c;
    const int64_t top = row_label(pg, "Keyboard shortcuts");
    const int64_t bw = S(c, 140);
    // This row has no setting of its own: it runs the Keymap command.
    draw_button(c, "Customize…", rect_of(pg.right - bw, top, bw, pg.sz.control),
                chrome::MenuCommand{CommandKind::Keymap, 0}, ButtonStyle::Bordered, kRegular,
                LabelAlign::Centre);
    pg.y += pg.sz.row;
}

}  // namespace

// Rows grow with the window height between the style's limits; below the threshold every height
// takes a fixed compact value, and card_height is then summed from the chosen sizes.
SettingsPageSizes settings_page_sizes(float scale, uint32_t window_height) {
    auto s = [&](double n) { return int64_t{scaled_len(n, scale)}; };
    const ShellStyle& k = kStyle;
    // The page at its shortest rows, with a margin: a window lower than
    // that gets the compact page.
    const int64_t threshold =
        8 * s(k.settings_row_min) + s(k.settings_footer) + s(24) + s(k.settings_top) +
        3 * s(k.settings_row_min + k.settings_toggle_extra) + 3 * s(k.settings_header);
    SettingsPageSizes z;
    if (window_height >= threshold) {
        // Rows take an eleventh of the height left after 260 units because the page has eight rows
        // and three toggles, each toggle a row plus settings_toggle_extra; a 900-pixel window at
        // scale 1 gives 640 / 11 = 58 before the clamp.
        z.row = clamp_len(std::clamp<int64_t>((int64_t{window_height} - s(260)) / 11,
                                              s(k.settings_row_min), s(k.settings_row_max)));
        z.header = clamp_len(s(k.settings_header));
        z.toggle = clamp_len(z.row + s(k.settings_toggle_extra));
        z.control = clamp_len(s(30));
        z.footer = clamp_len(s(k.settings_footer));
    } else {
        z.compact = true;
        // Compact rows, headers and toggles share one 26-unit height, with a 23-unit control and a
        // 70-unit footer.
        z.row = z.header = z.toggle = clamp_len(s(26));
        z.control = clamp_len(s(23));
        z.footer = clamp_len(s(70));
    }
    // The card height matches the page drawn: eight rows, the top area, three headers with three
    // toggles, and the footer.
    z.card_height = clamp_len(8 * int64_t{z.row} + s(k.settings_top) +
                              3 * (int64_t{z.header} + z.toggle) + z.footer);
    return z;
}

std::string stepper_number(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

void paint_settings_page(const App& app, DrawContext& c, Rect window) {
    const Settings s = clone_settings(app.config.settings);
    const Palette& p = c.palette;
    const SettingsPageSizes sz = settings_page_sizes(c.scale, window.h);
    // The card is 580 units wide and exactly card_height tall, as computed for this window height.
    const Rect card = modal_card(c, window.w, window.h, 580, sz.card_height);
    Page pg{c, s, sz, card};
    const int64_t side = S(c, kStyle.settings_side);
    pg.left = card.x + side;
    pg.right = rect_right(card) - side;
    pg.width = std::max<int64_t>(0, int64_t{card.w} - 2 * side);

    const int64_t top = card.y + S(c, kStyle.card_padding);
    draw_label_in_band(c, "Settings", clamp_coord(pg.left), clamp_coord(top), S(c, 32), pg.width,
                       16, p.text, kBold);
    const int64_t button = S(c, kStyle.small_button);
    draw_button(c, "×", rect_of(rect_right(card) - S(c, 48), top + S(c, 1), button, button),
                chrome::Dismiss{}, ButtonStyle::Plain, kRegular, LabelAlign::Centre);
    // A 1-pixel rule under the title spans the card inside its 1-pixel borders; the first header
    // starts 4 units below it.
    const int64_t line = top + S(c, kStyle.card_title_height);
    fill_rect(c.canvas, rect_of(card.x + 1, line, int64_t{card.w} - 2, 1), p.border);
    pg.y = line + S(c, 4);

    header(pg, "APPEARANCE");
    theme_row(pg);
    accent_row(pg);
    font_row(pg, "Interface font", s.interface_font, SettingKey::InterfaceFont);
    header(pg, "EDITOR");
    font_row(pg, "Editor font", s.editor_font, SettingKey::EditorFont);
    font_row(pg, "Code font", s.code_font, SettingKey::CodeFont);
    stepper_row(pg, "Font size", stepper_number(s.font_size) + " pt", SettingKey::FontSize);
    stepper_row(pg, "Maximum line width",
                s.max_width ? stepper_number(*s.max_width) + " px" : std::string("Unlimited"),
                SettingKey::MaxWidth);
    toggle_row(pg, "Show Markdown symbols",
               "Keep # and ** visible on every line, not just the current one",
               SettingKey::ShowMarkers, s.show_markers);
    toggle_row(pg, "Typewriter scrolling",
               "Keep the line you are typing in the middle of the screen", SettingKey::Typewriter,
               s.typewriter);
    header(pg, "GENERAL");
    toggle_row(pg, "Autosave", "Save shortly after you stop typing", SettingKey::Autosave,
               s.autosave);
    shortcuts_row(pg);

    // The footer is placed from the card's bottom, not after the last row, with its rule 10 units
    // above it.
    const int64_t f = rect_bottom(card) - S(c, 52);
    fill_rect(c.canvas, rect_of(card.x + 1, f - S(c, 10), int64_t{card.w} - 2, 1), p.border);
    draw_label_in_band(c, "Changes apply immediately and are saved to settings.toml.",
                       clamp_coord(pg.left), clamp_coord(f), S(c, kStyle.button_height), pg.width,
                       11.5f, p.muted);
    // Done and the × button send the same Dismiss action.
    draw_button(c, "Done", rect_of(pg.right - S(c, 90), f, S(c, 90), S(c, kStyle.button_height)),
                chrome::Dismiss{}, ButtonStyle::Accent, kRegular, LabelAlign::Centre);
}

}  // namespace tsry
