// Window events: resizing and moving, closing, drops, focus, keys, IME,
// pointer, wheel, buttons, theme changes and redraw requests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace tsry {

struct App;
struct Effects;
struct FrameHits;
struct InputState;
struct ModalState;
struct ShellContext;

// The entry point of every window event: each is handed to its handler with
// the parts of the App that handler works on; the effects they record are
// applied once at the end, then the commands they queued run.
void window_event(App& app, LoopControl& loop, const WindowEvent& event);

// True for the user's input to the window (keys, IME text, pointer, drops)
// while a file dialog is open: the dialog is modal, the window only paints.
bool input_waits_for_dialog(const ModalState& modal, const WindowEvent& event);

// A wheel turn: scrolls whatever lies under the pointer (a pixel turn by
// text lines of the editor's font at the frame's scale).
void on_wheel(ShellContext& c, InputState& input, const FrameHits& frame, float scale,
              const wev::MouseWheel& wheel);

// The whole steps of a wheel turn of `rows` with the remainder carried from
// earlier turns; the remainder is updated. At most 10,000 steps either way,
// so one event never loops or overflows whatever it scrolls.
int32_t wheel_steps(float& remainder, double rows);

// IME input: the composition and committed text.
void on_ime_preedit(InputState& input, Effects& fx, std::string text);
void on_ime_commit(ShellContext& c, InputState& input, const std::string& text);

}  // namespace tsry
