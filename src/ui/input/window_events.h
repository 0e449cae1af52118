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

// Where the input method's text goes: the focused field of an overlay, the
// active document (also behind the find bar when its field lacks the
// focus), or nowhere (a dialog or the settings page hides the document).
enum class ImeTarget : uint8_t { Document, Field, Nowhere };
ImeTarget ime_target(const App& app);

// IME input: the composition and committed text.
void on_ime_preedit(App& app, std::string text);
void on_ime_commit(App& app, const std::string& text);

}  // namespace tsry
