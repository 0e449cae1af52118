// Keyboard routing: an open menu, then the overlay or find bar, then the key
// map, then the menu access keys and Escape, then the editor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"

namespace tsry {

struct EditContext;
struct Effects;
struct FrameHits;
struct InputState;
struct ModalState;
struct Screen;
struct Settings;
struct ShellContext;
struct Tabs;
struct WorkspaceState;

// One pressed key (first press or repeat): hands it along the chain, each
// handler with the parts it works on; a command it names is queued in the
// context's effects. The bar menus open below their titles in the last
// frame; Escape leaves the window's full screen.
void route_key(ShellContext& c, InputState& input, Screen& screen, const FrameHits& frame,
               const KeyEvent& event);

// The lower-case name the key map and the shortcut capture see.
std::string key_name(const KeyEvent& event);

// Keys of an open menu; true when taken. A row chosen queues its command.
// Which rows are enabled follows the documents and the workspace; the bar
// menus open below their titles in the last frame.
bool menu_key(ModalState& modal, const FrameHits& frame, const Tabs& tabs,
              const WorkspaceState& workspace, Effects& fx, const Key& key);

// Keys of an open overlay, find bar or shortcut capture; true when taken.
bool on_key(ShellContext& c, const InputState& input, const KeyEvent& event);

// The editor keys of the active pane's document (vertical motion lays out
// at the frame's scale with the frame's fonts).
void editor_key(EditContext& edit, const InputState& input, const Settings& settings,
                Screen& screen, const KeyEvent& event);

// Opens bar menu 0-4 below its title in the last frame, with the row given
// highlighted; false (nothing opened) when the frame painted no such title.
bool open_bar_menu(ModalState& modal, const FrameHits& frame, size_t menu,
                   std::optional<size_t> highlight);

// Whether every character of a press's text is printable: no code point
// below 32 and none from 127 to 159.
bool printable_text(std::string_view text);

}  // namespace tsry
