// Keyboard routing: an open menu, then the overlay or find bar, then the key
// map, then the menu access keys and Escape, then the editor.
#pragma once

#include <optional>
#include <string>

#include "platform/window/window_types.h"

namespace tsry {

struct App;

// One pressed key (first press or repeat).
void route_key(App& app, const KeyEvent& event);

// The lower-case name the key map and the shortcut capture see.
std::string key_name(const KeyEvent& event);

// Keys of an open menu; true when taken.
bool menu_key(App& app, const Key& key);

// Keys of an open overlay, find bar or shortcut capture; true when taken.
bool on_key(App& app, const KeyEvent& event);

}  // namespace tsry
