// Translation of SDL key symbols into the layer's Key and physical names.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/window/window_types.h"

namespace tsry {

Key sdl_key(const SDL_Keysym& keysym);
std::string sdl_physical_key(SDL_Scancode code);

}  // namespace tsry
