// The chain a pressed key passes: menu, overlay, key map, menu access keys,
// Escape, editor. The first handler that takes the key ends it.
#include "ui/commands/commands.h"
#include "ui/commands/menus.h"
#include "ui/input/keys.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

bool is_named(const Key& key, std::string_view name) {
    const auto* named = std::get_if<NamedKey>(&key);
    return named != nullptr && named->name == name;
}

// Alt with a menu's access key opens that bar menu with its first enabled
// row highlighted, as long as the menu bar is painted (not in focus mode).
bool menu_access_key(App& app, std::string_view name) {
    uint32_t mods = app.input.modifiers;
    if (!(mods & kModAlt) || (mods & (kModCtrl | kModShift))) return false;
    auto bar = menu_bar();
    for (size_t i = 0; i < bar.size(); ++i) {
        if (bar[i].access_key != name) continue;
        if (!open_bar_menu(app, i, std::nullopt)) return false;
        menu_key(app, NamedKey{"ArrowDown"});
        request_redraw(app);
        return true;
    }
    return false;
}

}  // namespace

void route_key(App& app, const KeyEvent& event) {
    if (app.modal.menu && menu_key(app, event.key)) return;
    app.input.last_key = key_name(event);
    if (on_key(app, event)) return;

    uint32_t mods = app.input.modifiers;
    if (auto command = command_for_key(app.input.last_key, mods & kModCtrl, mods & kModShift,
                                       mods & kModAlt, app.key_map)) {
        run_command(app, command->kind, command->level);
        return;
    }
    if (menu_access_key(app, app.input.last_key)) return;
    if (is_named(event.key, "Escape")) {
        app.input.ime_preedit.clear();
        if (app.screen.window && app.screen.window->is_fullscreen())
            run_command(app, CommandKind::Focus, 0);
        request_redraw(app);
        return;
    }
    editor_key(app, event);
    request_redraw(app);
}

}  // namespace tsry
