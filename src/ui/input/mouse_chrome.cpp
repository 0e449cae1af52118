// Presses on the window's own controls: menu titles and rows, dialog and
// find-bar buttons, text fields, and the settings page, whose changes are
// validated as a whole record before they are installed and written.
#include <cstdio>

#include "render/canvas/saturate.h"
#include "ui/commands/commands.h"
#include "ui/commands/menus.h"
#include "ui/input/keys.h"
#include "ui/input/mouse_parts.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/replace.h"
#include "ui/state/app.h"
#include "ui/state/persist_settings.h"
#include "ui/state/set_message.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

// One field of a copy of the settings changes; the copy must read back
// from its own settings.toml text before it replaces the installed record,
// so the page can never install what the file would refuse.
template <class Change>
void change_settings(App& app, Change change) {
    Settings next = clone_settings(app.settings);
    change(next);
    auto parsed = parse_settings(settings_to_toml(next));
    if (!parsed) {
        set_message(app, parsed.error());
        return;
    }
    install_settings(app, std::move(*parsed));
    persist_settings(app);
}

void step_setting(Settings& s, SettingKey key, int32_t step) {
    if (key == SettingKey::FontSize) {
        s.font_size = std::clamp(s.font_size + static_cast<float>(step), 10.0f, 48.0f);
        return;
    }
    if (!s.max_width) {
        // "Unlimited" steps down to the widest limit; up it stays unlimited.
        if (step < 0) s.max_width = 3000.0f;
        return;
    }
    const float next = *s.max_width + 40.0f * static_cast<float>(step);
    if (next > 3000.0f)
        s.max_width.reset();
    else
        s.max_width = std::max(next, 240.0f);
}

std::string accent_text(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", colour);
    return text;
}

// The overlay's command while a shortcut is being captured, else none.
const ov::ChangeShortcut* shortcut_capture(const App& app) {
    return app.modal.overlay ? std::get_if<ov::ChangeShortcut>(&app.modal.overlay->kind) : nullptr;
}

void focus_pane(App& app, std::optional<PaneId> pane) {
    if (pane && find_pane(app.split_tree, *pane)) app.active_pane = *pane;
}

void press_dialog_button(App& app, DialogAction action) {
    switch (action) {
        case DialogAction::Enter:
            if (app.modal.overlay) on_key(app, KeyEvent{NamedKey{"Enter"}, true, false, {}, {}});
            break;
        case DialogAction::Escape:
            close_overlay(app);
            break;
        case DialogAction::Save:
        case DialogAction::Discard:
            if (app.modal.overlay) dialog_button(app, action);
            break;
    }
}

// The open overlay, or null.
Overlay* open_overlay_of(App& app) {
    return app.modal.overlay ? &*app.modal.overlay : nullptr;
}

}  // namespace

// One handler per control.
void press(App& app, const chrome::MenuTitle& a, const RegionPress& p) {
    auto bar = menu_bar();
    if (a.menu >= bar.size()) return;
    OpenMenu menu;
    menu.origin = BarMenu{static_cast<uint8_t>(a.menu)};
    menu.items = bar[a.menu].items;
    menu.x = p.rect.x;
    menu.y = clamp_coord(rect_bottom(p.rect));
    app.modal.menu = menu;
}
void press(App& app, const chrome::HeadingMenu&, const RegionPress& p) {
    open_popup(app, heading_menu_items(), p.rect.x, rect_bottom(p.rect));
}
void press(App& app, const chrome::MenuCommand& a, const RegionPress&) {
    app.modal.menu.reset();
    run_command(app, a.kind, a.arg);
}
void press(App& app, const chrome::Dismiss&, const RegionPress&) {
    if (app.modal.menu)
        app.modal.menu.reset();
    else
        close_overlay(app);
}
// The press is swallowed.
void press(App&, const chrome::Absorb&, const RegionPress&) {}
void press(App& app, const chrome::DialogButton& a, const RegionPress&) {
    press_dialog_button(app, a.action);
}
void press(App& app, const chrome::TextField& a, const RegionPress&) {
    Overlay* ov = open_overlay_of(app);
    if (!ov) return;
    ov->replace_focused = a.field == 1;
    ov->cursor.reset();
    ov->select_all = false;
    ov->has_focus = true;
}
void press(App& app, const chrome::MatchCase&, const RegionPress&) {
    Overlay* ov = open_overlay_of(app);
    if (!ov) return;
    ov->match_case = !ov->match_case;
    refresh_overlay(app);
}
void press(App& app, const chrome::Replace& a, const RegionPress&) {
    // The find bar's buttons act on the document of their pane.
    focus_pane(app, a.pane);
    replace_action(app, a.all == 1);
}
void press(App& app, const chrome::SetTheme& a, const RegionPress&) {
    change_settings(app, [&](Settings& s) { s.theme = theme_name(a.theme); });
}
void press(App& app, const chrome::SettingsToggle& a, const RegionPress&) {
    change_settings(app, [&](Settings& s) {
        if (a.key == SettingKey::ShowMarkers)
            s.show_markers = !s.show_markers;
        else if (a.key == SettingKey::Typewriter)
            s.typewriter = !s.typewriter;
        else
            s.autosave = !s.autosave;
    });
}
void press(App& app, const chrome::AccentSwatch& a, const RegionPress&) {
    change_settings(app, [&](Settings& s) { s.accent = accent_text(a.colour); });
}
void press(App& app, const chrome::Stepper& a, const RegionPress&) {
    change_settings(app, [&](Settings& s) { step_setting(s, a.key, a.step); });
}
void press(App& app, const chrome::OpenFontChooser& a, const RegionPress&) {
    open_overlay(app, ov::ChooseFont{a.key});
}
void press(App& app, const chrome::ClearShortcut&, const RegionPress&) {
    if (const auto* capture = shortcut_capture(app))
        assign_shortcut(app, std::string(capture->command_id), "");
}
void press(App& app, const chrome::ResetShortcut&, const RegionPress&) {
    if (const auto* capture = shortcut_capture(app)) {
        const std::string id = capture->command_id;
        const CommandInfo* row = command_by_id(id);
        assign_shortcut(app, id, row ? std::string(row->default_shortcut) : std::string());
    }
}
void press(App& app, const chrome::FindStep& a, const RegionPress&) {
    focus_pane(app, a.pane);
    Overlay* ov = open_overlay_of(app);
    if (ov && !ov->items.empty()) overlay_move_selection(app, a.step);
}
void press(App& app, const chrome::ToggleReplace&, const RegionPress&) {
    Overlay* ov = open_overlay_of(app);
    if (!ov) return;
    ov->kind = is_kind<ov::FindInFile>(ov->kind) ? OverlayKind{ov::FindReplace{}}
                                                 : OverlayKind{ov::FindInFile{}};
    ov->replace_focused = false;
    ov->cursor.reset();
    ov->has_focus = true;
}

}  // namespace tsry
