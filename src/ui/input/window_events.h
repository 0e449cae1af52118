// Window events: resizing and moving, closing, drops, focus, keys, IME,
// pointer, wheel, buttons, theme changes and redraw requests.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace tsry {

struct App;

void window_event(App& app, LoopControl& loop, const WindowEvent& event);

// A wheel turn: scrolls whatever lies under the pointer.
void on_wheel(App& app, const wev::MouseWheel& wheel);

// The whole steps of a wheel turn of `rows` with the remainder carried from
// earlier turns; the remainder is updated. At most 10,000 steps either way,
// so one event never loops or overflows whatever it scrolls.
int32_t wheel_steps(float& remainder, double rows);

// True for the user's input to the window (keys, IME text, pointer, drops)
// while a file dialog is open: the dialog is modal, the window only paints.
bool input_waits_for_dialog(const App& app, const WindowEvent& event);

// IME input: the composition and committed text.
void on_ime_preedit(App& app, std::string text);
void on_ime_commit(App& app, const std::string& text);

}  // namespace tsry
