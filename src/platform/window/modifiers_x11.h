// The modifiers the X server holds, brought into SDL's modifier state.
//
// SDL keeps its own copy of the modifier keys, built from the key events it
// sees. An input method that consumes a key release (Ctrl let go while a
// composition is under way) leaves that copy with the key held for ever:
// letters then run shortcuts, and SDL hands the input method the same
// wrong state. Every X key and button event carries the server's modifier
// state of its moment; the event loop makes SDL's copy agree with it before
// SDL handles the event, and reads the server's state again after
// compositions and focus changes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace tsry {

// The X modifier masks (Mod1…Mod5) that the keyboard map gives to the Alt
// keys and to the third-level shift (ISO_Level3_Shift, Mode_switch).
struct X11ModifierMasks {
    unsigned alt = 1u << 3;    // Mod1
    unsigned altgr = 1u << 7;  // Mod5
};

// SDL's modifier state made to agree with an X state field: a modifier the
// server does not hold is cleared, one it holds that SDL lacks is set (on
// the left key). right_alt_is_altgr: SDL's right Alt is the third-level
// shift of the layout. Lock keys and the Super keys are left as they are.
uint16_t agree_with_x_state(uint16_t sdl_mod, unsigned x_state, X11ModifierMasks masks,
                            bool right_alt_is_altgr);

// The masks of the window's X display; the usual ones when it is not X11 or
// the map cannot be read.
X11ModifierMasks x11_modifier_masks(SDL_Window* window);

// The modifier state the X server holds now (XQueryPointer's mask); none
// when the window is not on X11.
std::optional<unsigned> x11_modifier_state(SDL_Window* window);

}  // namespace tsry
