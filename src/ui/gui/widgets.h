// The widgets the painters share: a button, a drop shadow, a centred modal
// card, a settings row with a switch, a one-line text field, and the tab
// strip arithmetic. Each draws at once with the frame's scale and palette
// and pushes its own region where it is clickable; none keeps state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/settings.h"
#include "render/canvas/rect.h"
#include "ui/gui/draw_context.h"
#include "ui/gui/hit_region.h"

namespace tsry {

enum class ButtonStyle : uint8_t {
    Plain = 0,     // nothing at rest; a border-coloured box when hovered
    Bordered = 1,  // a card box with a border
    Accent = 2,    // filled with the accent
    Danger = 3,    // filled red
    Pressed = 4,   // the card tinted with the accent
};

// Text styles, as draw_ui_text takes them.
inline constexpr uint8_t kRegular = 0;
inline constexpr uint8_t kBold = 1;
inline constexpr uint8_t kItalic = 2;

// Where a button's label sits: centred, or from the left edge (a padded row).
enum class LabelAlign : uint8_t { Centre, Left };

void draw_button(DrawContext& c, std::string_view label, Rect rect, HitAction action,
                 ButtonStyle style, uint8_t text_style, LabelAlign align);

// What is drawn over a shadow's rectangle right after it.
enum class ShadowCover : uint8_t {
    Nothing,     // the shadow is blended over the whole rectangle
    OpaqueCard,  // an opaque card rounded by at most 9·s: its inside is left alone
};

// The shadow under a card; drawn before the card. Under an opaque card the
// layers are not blended where it hides them: nine blends of a palette-sized
// card cost more than the rest of its frame.
void draw_shadow(DrawContext& c, Rect rect, ShadowCover cover = ShadowCover::Nothing);

// A card centred in the window (preferred width logical, height in pixels);
// pushes an Absorb region over it and returns its rectangle.
Rect modal_card(DrawContext& c, uint32_t window_width, uint32_t window_height,
                float preferred_width, uint32_t preferred_height);

// A settings row with a title, an optional description and a switch; returns
// the next row's top.
int32_t settings_toggle_row(DrawContext& c, int32_t x, uint32_t width, int32_t y, uint32_t height,
                            std::string_view title, std::optional<std::string_view> description,
                            SettingKey key, bool on);

// Whether a text field has the keyboard (drawn with its caret and an accent
// border).
enum class FieldFocus : uint8_t { Unfocused, Focused };

constexpr FieldFocus field_focus(bool focused) {
    return focused ? FieldFocus::Focused : FieldFocus::Unfocused;
}

// A one-line text field with its caret (cursor: chars; none: at the end).
// A focused field shows the input method's composition at its caret, in the
// accent, and records where it drew the caret (FrameHits::field_caret).
void text_field(DrawContext& c, Rect rect, std::string_view text, std::string_view placeholder,
                std::optional<uint64_t> cursor, FieldFocus focus, chrome::TextField action,
                std::string_view preedit = {});

// The characters a field shows (the caret "│" among them when focused),
// chosen so that the caret and the text around it fit usable pixels: the
// end of the text stays in view without a cursor; with one, the start stays
// while the caret fits, else the text scrolls to keep the caret at the right.
std::string text_field_display(DrawContext& c, std::string_view text,
                               std::optional<uint64_t> cursor, bool focused, int64_t usable);

struct TabLayout {
    uint64_t first = 0;  // first visible tab
    uint64_t fit = 1;    // tabs that fit, at least 1
    uint32_t width = 0;  // width of one tab
};
TabLayout tab_layout(float scale, uint64_t count, uint64_t active, uint32_t available_width);

}  // namespace tsry
