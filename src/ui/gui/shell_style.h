// ShellStyle: the layout measures that more than one place of the shell
// uses, so that painters, input and the session agree on them. Lengths are
// logical pixels, multiplied by the frame's scale where they are used
// (n·s), unless their comment says otherwise. Measures used in one place
// only stay where they are used.
#pragma once

namespace tsry {

struct ShellStyle {
    // Side panels
    float tree_width = 218.0f;       // folder panel width until the user drags it
    float outline_width = 200.0f;    // outline panel width until the user drags it
    float panel_min_width = 130.0f;  // narrowest a panel is dragged to or restored at
    float panel_max_width = 420.0f;  // widest

    // Side panels' parts
    double panel_title_top = 8;       // from a panel's top to its title ("FOLDER", "OUTLINE")
    double panel_title_height = 28;   // the title's band
    double panel_button_height = 28;  // the folder panel's buttons: the workspace's, Rename, Delete
    double panel_grip = 6;            // the resize grip, centred on the panel's border

    // Window bars
    double menu_bar_height = 30;
    double status_bar_height = 28;

    // A pane's strips and text area
    double tab_strip_height = 36;
    double toolbar_height = 38;  // the formatting toolbar below the tab strip
    double text_margin = 27;     // around the text column, inside the pane and below the strips

    // Dropping a dragged tab on a pane
    double tab_drop_band = 38;      // from the pane's top: a tab dropped above lands in its strip
    double drop_edge = 65;          // a drop this close to a pane's edge splits the pane
    double drop_top_edge = 74;      // where the top edge's zone starts, below the toolbar
    double tab_drag_threshold = 8;  // window pixels, unscaled: moved less, a pressed tab stays put

    // Rows and their highlights
    double list_row_height = 28;  // rows of the tree, the outline and the menus
    double row_radius = 5;        // corners of hover and selection fills: rows, menu titles,
                                  // the settings page's choices

    // Popup menus
    double menu_padding = 5;           // above a popup's first row and below its last
    double menu_separator_height = 9;  // a separator row, its line in the middle

    // Cards: the palettes, the dialogs and the settings page
    double card_radius = 9;         // a card's corners
    double card_padding = 14;       // from a card's top to its title; a palette's sides
    double card_title_height = 46;  // a palette's title band; the settings page's, below
                                    // the padding
    double field_height = 38;       // a palette's or a dialog's text field
    double field_row_height = 46;   // that field and the gap below it
    double box_radius = 7;          // corners of popup menus, the shortcut key box and the
                                    // settings page's choice boxes

    // Buttons
    double small_button = 30;   // side of a one-glyph button (a card's ×, the find bar's
                                // ▲ ▼ ×), height of a card's title buttons, the toolbar's
                                // narrowest button
    double button_height = 34;  // a dialog's buttons, the settings page's Done, the buttons
                                // of an empty untitled note
};

inline constexpr ShellStyle kStyle{};

}  // namespace tsry
