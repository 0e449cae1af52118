// Translation of SDL key symbols and modifier state into the layer's Key,
// physical key names and modifier bits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/window/window_types.h"

namespace tsry {

// The key of a press. right_alt_is_altgr: the layout makes the right Alt key
// the third-level shift, which is then named "AltGraph".
Key sdl_key(const SDL_Keysym& keysym, bool right_alt_is_altgr);

// Layout-independent names of the physical keys the shell looks at
// ("Backslash", "Digit5", "KeyA", …); empty for the others.
std::string sdl_physical_key(SDL_Scancode code);

// Modifier bits: Shift, Ctrl, Alt, and AltGraph for SDL's mode key or the
// right Alt key of a layout that uses it as the third-level shift.
uint32_t sdl_modifier_bits(uint16_t mod, bool right_alt_is_altgr);

}  // namespace tsry
