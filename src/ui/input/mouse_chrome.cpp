// Presses on the window's own controls: menu titles and rows, dialog and
// find-bar buttons, text fields, and the settings page, whose changes are
// validated as a whole record before they are installed and written.
#include <cstdio>

#include "render/canvas/saturate.h"
#include "ui/commands/menus.h"
#include "ui/input/keys.h"
#include "ui/input/mouse_parts.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/replace.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/persist_settings.h"
#include "ui/state/set_message.h"
#include "ui/state/shell_context.h"

namespace tsry {
namespace {

// One field of a copy of the settings changes; the copy must read back
// from its own settings.toml text before it replaces the installed record,
// so the page can never install what the file would refuse.
template <class Change>
void change_settings(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
                     Change change) {
    // The change is applied to a clone, so the installed settings stay as they were if the result
    // is refused.
    Settings next = clone_settings(config.settings);
    change(next);
    // A round trip through the TOML text; on a parse error its message is shown, and nothing is
    // installed or written.
    auto parsed = parse_settings(settings_to_toml(next));
    if (!parsed) {
        set_message(modal, fx, parsed.error());
        return;
    }
    // The record is installed before it is persisted, so the record written is the one now in use.
    install_settings(config, std::move(*parsed));
    persist_settings(config, services, fx);
}

void step_setting(Settings& s, SettingKey key, int32_t step) {
    if (key == SettingKey::FontSize) {
        // One point per step, clamped to the range 10 to 48; for example, 47 stepped up by 2 gives
        // 48.
        s.font_size = std::clamp(s.font_size + static_cast<float>(step), 10.0f, 48.0f);
        return;
    }
    // An empty max_width means no width limit.
    if (!s.max_width) {
        // "Unlimited" steps down to the widest limit; up it stays unlimited.
        if (step < 0) s.max_width = 3000.0f;
        return;
    }
    // Forty pixels per step: 2980 stepped up gives 3020, which passes 3000 and becomes unlimited;
    // 260 stepped down gives 220, which is raised to the floor of 240.
    const float next = *s.max_width + 40.0f * static_cast<float>(step);
    if (next > 3000.0f)
        s.max_width.reset();
    else
        s.max_width = std::max(next, 240.0f);
}

std::string accent_text(uint32_t colour) {
    char text[16];
    // Formats the colour as '#' followed by at least six lower-case hex digits, zero-padded; for
    // example, 0xff gives "#0000ff".
    std::snprintf(text, sizeof text, "#%06x", colour);
    return text;
}

// The overlay's command while a shortcut is being captured, else none.
const ov::ChangeShortcut* shortcut_capture(const ModalState& modal) {
    return modal.overlay ? std::get_if<ov::ChangeShortcut>(&modal.overlay->kind) : nullptr;
}

void focus_pane(Tabs& tabs, std::optional<PaneId> pane) {
    // A pane that is missing or no longer in the split tree is ignored, so active_pane is changed
    // only to a pane that exists.
    if (pane && find_pane(tabs.split_tree, *pane)) tabs.active_pane = *pane;
}

}  // namespace

// One handler per control.
void press(ModalState& modal, const chrome::MenuTitle& a, const RegionPress& p) {
    // Unlike open_bar_menu, this places the menu under the pressed rectangle directly and opens it
    // with nothing highlighted.
    auto bar = menu_bar();
    if (a.menu >= bar.size()) return;
    OpenMenu menu;
    menu.origin = BarMenu{static_cast<uint8_t>(a.menu)};
    menu.items = bar[a.menu].items;
    menu.x = p.rect.x;
    menu.y = clamp_coord(rect_bottom(p.rect));
    modal.menu = menu;
}
void press(ModalState& modal, const chrome::HeadingMenu&, const RegionPress& p) {
    open_popup(modal, heading_menu_items(), p.rect.x, rect_bottom(p.rect));
}
void press(ModalState& modal, Effects& fx, const chrome::MenuCommand& a) {
    modal.menu.reset();
    fx.commands.push_back(CommandRef{a.kind, a.arg});
}
void press(ModalState& modal, Effects& fx, const chrome::Dismiss&) {
    // Closes one layer per press: an open menu first, and the overlay only when no menu is open.
    if (modal.menu)
        modal.menu.reset();
    else
        close_overlay(modal, fx);
}
// The press is swallowed.
void press(const chrome::Absorb&) {}
void press(ShellContext& c, const InputState& input, const chrome::DialogButton& a) {
    switch (a.action) {
        case DialogAction::Enter:
            // The button feeds a synthetic Enter press through on_key, so it behaves exactly like
            // pressing Enter in the overlay.
            if (c.modal.overlay)
                on_key(c, input,
                       KeyEvent{.key = NamedKey{"Enter"},
                                .pressed = true,
                                .repeat = false,
                                .text = {},
                                .physical = {}});
            break;
        case DialogAction::Escape:
            close_overlay(c.modal, c.fx);
            break;
        case DialogAction::Save:
        case DialogAction::Discard:
            if (c.modal.overlay) dialog_button(c, a.action);
            break;
    }
}
void press(ModalState& modal, const chrome::TextField& a) {
    if (!modal.overlay) return;
    Overlay& ov = *modal.overlay;
    // Field 1 focuses the replace field and any other value the find field; the cursor position
    // and the select-all state are dropped.
    ov.replace_focused = a.field == 1;
    ov.cursor.reset();
    ov.select_all = false;
    ov.has_focus = true;
}
void press(ShellContext& c, const chrome::MatchCase&) {
    if (!c.modal.overlay) return;
    c.modal.overlay->match_case = !c.modal.overlay->match_case;
    refresh_overlay(c);
}
void press(ShellContext& c, const chrome::Replace& a) {
    // The find bar's buttons act on the document of their pane.
    focus_pane(c.tabs, a.pane);
    // An all value of 1 replaces every match; any other value replaces only the selection.
    replace_action(c, a.all == 1 ? ReplaceScope::All : ReplaceScope::Selected);
}
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::SetTheme& a) {
    change_settings(modal, config, services, fx,
                    [&](Settings& s) { s.theme = theme_name(a.theme); });
}
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::SettingsToggle& a) {
    change_settings(modal, config, services, fx, [&](Settings& s) {
        // Any toggle key other than these two flips autosave.
        if (a.key == SettingKey::ShowMarkers)
            s.show_markers = !s.show_markers;
        else if (a.key == SettingKey::Typewriter)
            s.typewriter = !s.typewriter;
        else
            s.autosave = !s.autosave;
    });
}
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::AccentSwatch& a) {
    change_settings(modal, config, services, fx,
                    [&](Settings& s) { s.accent = accent_text(a.colour); });
}
void press(ModalState& modal, Config& config, const AppServices& services, Effects& fx,
           const chrome::Stepper& a) {
    change_settings(modal, config, services, fx,
                    [&](Settings& s) { step_setting(s, a.key, a.step); });
}
void press(ShellContext& c, const chrome::OpenFontChooser& a) {
    open_overlay(c, ov::ChooseFont{a.key});
}
void press(ShellContext& c, const chrome::ClearShortcut&) {
    // Only during a shortcut capture: the captured command is assigned an empty shortcut.
    if (const auto* capture = shortcut_capture(c.modal))
        assign_shortcut(c, std::string(capture->command_id), "");
}
void press(ShellContext& c, const chrome::ResetShortcut&) {
    if (const auto* capture = shortcut_capture(c.modal)) {
        const std::string id = capture->command_id;
        const CommandInfo* row = command_by_id(id);
        // A command id with no row in the command table is given an empty shortcut.
        assign_shortcut(c, id, row ? std::string(row->default_shortcut) : std::string());
    }
}
void press(Tabs& tabs, ModalState& modal, Effects& fx, const chrome::FindStep& a) {
    focus_pane(tabs, a.pane);
    // The selection moves only when the overlay exists and has items to step through.
    if (modal.overlay && !modal.overlay->items.empty())
        overlay_move_selection(modal, tabs, fx, a.step);
}
void press(ModalState& modal, const chrome::ToggleReplace&) {
    if (!modal.overlay) return;
    Overlay& ov = *modal.overlay;
    // Switches between find and find-and-replace; any other overlay kind becomes plain find, and
    // focus returns to the find field.
    ov.kind = is_kind<ov::FindInFile>(ov.kind) ? OverlayKind{ov::FindReplace{}}
                                               : OverlayKind{ov::FindInFile{}};
    ov.replace_focused = false;
    ov.cursor.reset();
    ov.has_focus = true;
}

}  // namespace tsry
