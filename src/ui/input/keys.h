// Keyboard routing: an open menu, then the overlay or find bar, then the key
// map, then the menu access keys and Escape, then the editor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The editor keys of the active pane's document.
void editor_key(App& app, const KeyEvent& event);

// Opens bar menu 0-4 below its title in the last frame, with the row given
// highlighted; false (nothing opened) when the frame painted no such title.
bool open_bar_menu(App& app, size_t menu, std::optional<size_t> highlight);

// Whether every character of a press's text is printable: no code point
// below 32 and none from 127 to 159.
bool printable_text(std::string_view text);

}  // namespace tsry
