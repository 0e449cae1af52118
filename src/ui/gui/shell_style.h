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
    double panel_text_inset = 16;     // a panel's texts from its sides: the outline's title and
                                      // its hint, the hints and buttons of an empty folder panel
    double tree_rows_top = 76;        // from the folder panel's top to its first row, below
                                      // the workspace's button

    // Window bars
    double menu_bar_height = 30;
    double status_bar_height = 28;

    // A pane's strips and text area
    double tab_strip_height = 36;
    double toolbar_height = 38;      // the formatting toolbar below the tab strip
    double text_margin = 27;         // around the text column, inside the pane and below the strips
    double strip_button_margin = 5;  // a strip's buttons from its top and its bottom: the tab
                                     // strip's +, the toolbar's buttons, the banner's
    double strip_inset = 14;         // from the pane's left to the toolbar's first button and
                                     // to the banner's text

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

    // The settings page: its card holds eight rows, three section headers
    // and three toggle rows between its top part and its footer
    double settings_top = 58;           // the card's title band and the space around it
    double settings_side = 28;          // from the card's sides to the rows' texts and controls
    double settings_row_min = 30;       // a row of the full page, at the least
    double settings_row_max = 38;       // and at the most, as the window grows
    double settings_header = 34;        // a section header ("APPEARANCE", …)
    double settings_toggle_extra = 12;  // a toggle row is a row this much higher
    double settings_footer = 88;        // the footer with its note and Done

    // Buttons
    double small_button = 30;   // side of a one-glyph button (a card's ×, the find bar's
                                // ▲ ▼ ×), height of a card's title buttons, the toolbar's
                                // narrowest button
    double button_height = 34;  // a dialog's buttons, the settings page's Done, the buttons
                                // of an empty untitled note
    double button_label_padding = 32;  // a dialog's or an empty note's button is its label's
                                       // width and this
    double bar_button_padding = 18;    // a toolbar or status-bar button: its label's width and
                                       // this
    double bar_button_gap = 2;         // between the buttons of the toolbar and of the status bar
};

inline constexpr ShellStyle kStyle{};

}  // namespace tsry
