// The chain a pressed key passes: menu, overlay, key map, menu access keys,
// Escape, editor. The first handler that takes the key ends it.
#include "ui/commands/menus.h"
#include "ui/input/keys.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"

namespace tsry {
namespace {

bool is_named(const Key& key, std::string_view name) {
    const auto* named = std::get_if<NamedKey>(&key);
    return named != nullptr && named->name == name;
}

// The bar menu whose access key is pressed with Alt alone, if any.
std::optional<size_t> access_key_menu(uint32_t mods, std::string_view name) {
    if (!(mods & kModAlt) || (mods & (kModCtrl | kModShift))) return std::nullopt;
    auto bar = menu_bar();
    for (size_t i = 0; i < bar.size(); ++i)
        if (bar[i].access_key == name) return i;
    return std::nullopt;
}

}  // namespace

void route_key(App& app, Effects& fx, const KeyEvent& event) {
    if (app.modal.menu && menu_key(app.modal, app.frame, app.tabs, app.workspace, fx, event.key))
        return;
    app.input.last_key = key_name(event);
    ShellContext shell{app.tabs, app.workspace, app.modal, app.config, app.services, fx};
    if (on_key(shell, app.input, event)) return;

    uint32_t mods = app.input.modifiers;
    if (auto command = command_for_key(app.input.last_key, mods & kModCtrl, mods & kModShift,
                                       mods & kModAlt, app.config.key_map)) {
        fx.commands.push_back(*command);
        return;
    }
    // Alt with a menu's access key opens that bar menu with its first enabled
    // row highlighted, as long as the menu bar is painted (not in focus mode).
    if (auto menu = access_key_menu(mods, app.input.last_key)) {
        if (open_bar_menu(app.modal, app.frame, *menu, std::nullopt)) {
            menu_key(app.modal, app.frame, app.tabs, app.workspace, fx, NamedKey{"ArrowDown"});
            fx.redraw = true;
            return;
        }
    }
    if (is_named(event.key, "Escape")) {
        app.input.ime_preedit.clear();
        if (app.screen.window && app.screen.window->is_fullscreen())
            fx.commands.push_back(CommandRef{CommandKind::Focus, 0});
        fx.redraw = true;
        return;
    }
    if (Document* doc = active_document(app.tabs)) {
        EditContext edit{*doc, fx};
        editor_key(edit, app.input, app.config.settings, app.screen, event);
    }
    fx.redraw = true;
}

}  // namespace tsry
