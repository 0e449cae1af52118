// What SDL does not tell about the X11 keyboard layout.
#pragma once

#include <SDL.h>

namespace tsry {

// Whether the layout makes the right Alt key the third-level shift (AltGr:
// ISO_Level3_Shift or Mode_switch), as German, French, Spanish and Nordic
// layouts do. False on other window systems and when it cannot be read.
bool x11_right_alt_is_altgr(SDL_Window* window);

}  // namespace tsry
