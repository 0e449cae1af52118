// The measures and texts of the overlay surfaces, apart from the drawing:
// the settings page's row sizes, a dialog's texts and buttons, a palette's
// row height and how many rows fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/gui/hit_region.h"
#include "ui/gui/widgets.h"
#include "ui/state/overlay.h"

namespace tsry {

struct App;

// The settings page's sizes for a window height (pixels) at a scale.
struct SettingsPageSizes {
    bool compact = false;      // a short window: smaller rows, no toggle descriptions
    uint32_t row = 0;          // ordinary row height R
    uint32_t header = 0;       // section header height S
    uint32_t toggle = 0;       // toggle row height G
    uint32_t control = 0;      // control height C
    uint32_t footer = 0;       // footer height F
    uint32_t card_height = 0;  // the card's preferred height
};
SettingsPageSizes settings_page_sizes(float scale, uint32_t window_height);

// A value of the stepper: the shortest decimal form, without a fraction when
// whole (18, 17.5).
std::string stepper_number(float value);

struct DialogButtonSpec {
    std::string_view label;
    HitAction action;
    ButtonStyle style = ButtonStyle::Bordered;
};

struct DialogTexts {
    std::string_view title;
    std::string description;                // lines separated by "\n"
    bool field = false;                     // a text field under the description
    bool key_box = false;                   // the shortcut capture's key box
    std::vector<DialogButtonSpec> buttons;  // left to right
};

// The texts of a dialog kind as the App is now (tab titles, unsaved counts,
// command labels).
DialogTexts dialog_texts(const App& app, const OverlayKind& kind);

// Lines of a description: split at "\n"; a final empty line does not count.
std::vector<std::string_view> description_lines(std::string_view description);

// A palette's row height and the rows that fit the window.
struct PaletteGeometry {
    uint32_t row_height = 0;
    Rect card;            // the whole card
    uint32_t header = 0;  // H: title, field, status row and separator
    uint64_t fit = 1;     // rows that fit (1 to 10)
};
// The workspace search's status: "1 match", "499 matches", "500+ matches".
std::string match_count_text(size_t rows);
// What a palette without rows says: "Searching…", "Type to search" (the
// workspace search before anything is typed) or "No matches".
std::string_view empty_list_text(const Overlay& overlay);

PaletteGeometry palette_geometry(const OverlayKind& kind, float scale, Rect window,
                                 uint32_t menu_bar_height, uint64_t rows);

// The first visible row of a palette whose rows that fit are fit: top, or
// less when fewer rows are left below it.
uint64_t palette_first_row(const Overlay& overlay, uint64_t fit);

}  // namespace tsry
