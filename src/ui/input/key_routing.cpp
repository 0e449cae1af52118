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

void route_key(ShellContext& c, InputState& input, Screen& screen, const FrameHits& frame,
               const KeyEvent& event) {
    Effects& fx = c.fx;
    if (c.modal.menu && menu_key(c.modal, frame, c.tabs, c.workspace, fx, event.key)) return;
    input.last_key = key_name(event);
    if (on_key(c, input, event)) return;

    uint32_t mods = input.modifiers;
    if (auto command = command_for_key(input.last_key, mods & kModCtrl, mods & kModShift,
                                       mods & kModAlt, c.config.key_map)) {
        fx.commands.push_back(*command);
        return;
    }
    // Alt with a menu's access key opens that bar menu with its first enabled
    // row highlighted, as long as the menu bar is painted (not in focus mode).
    if (auto menu = access_key_menu(mods, input.last_key)) {
        if (open_bar_menu(c.modal, frame, *menu, std::nullopt)) {
            menu_key(c.modal, frame, c.tabs, c.workspace, fx, NamedKey{"ArrowDown"});
            fx.redraw = true;
            return;
        }
    }
    if (is_named(event.key, "Escape")) {
        input.ime_preedit.clear();
        if (screen.window && screen.window->is_fullscreen())
            fx.commands.push_back(CommandRef{CommandKind::Focus, 0});
        fx.redraw = true;
        return;
    }
    if (Document* doc = active_document(c.tabs)) {
        EditContext edit{*doc, fx};
        editor_key(edit, input, c.config.settings, screen, event);
    }
    fx.redraw = true;
}

}  // namespace tsry
