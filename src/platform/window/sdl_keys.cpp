/*
 * Turns SDL key events into the layer's key values. sdl_key first looks the symbol up in a fixed
 * table of named keys. Failing that, it gives a printable key as a one-character UTF-8
 * CharacterKey and anything else as UnidentifiedKey. sdl_physical_key names letters, digits and a
 * few punctuation keys from the scan code, whatever the layout.
 */
#include "platform/window/sdl_keys.h"

#include <cstring>

#include "core/base/utf8.h"

namespace tsry {
namespace {

// Returns a static string, or null when the key has no name here. Left and right variants of a
// modifier share one name, and keypad Enter reads as Enter.
const char* named_key(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_TAB:
            return "Tab";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_INSERT:
            return "Insert";
        case SDLK_LEFT:
            return "ArrowLeft";
        case SDLK_RIGHT:
            return "ArrowRight";
        case SDLK_UP:
            return "ArrowUp";
        case SDLK_DOWN:
            return "ArrowDown";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "Shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return "Control";
        case SDLK_LALT:
        case SDLK_RALT:
            return "Alt";
        case SDLK_LGUI:
        case SDLK_RGUI:
            return "Super";
        case SDLK_CAPSLOCK:
            return "CapsLock";
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return "ContextMenu";
        case SDLK_PRINTSCREEN:
            return "PrintScreen";
        case SDLK_PAUSE:
            return "Pause";
        case SDLK_F1:
            return "F1";
        case SDLK_F2:
            return "F2";
        case SDLK_F3:
            return "F3";
        case SDLK_F4:
            return "F4";
        case SDLK_F5:
            return "F5";
        case SDLK_F6:
            return "F6";
        case SDLK_F7:
            return "F7";
        case SDLK_F8:
            return "F8";
        case SDLK_F9:
            return "F9";
        case SDLK_F10:
            return "F10";
        case SDLK_F11:
            return "F11";
        case SDLK_F12:
            return "F12";
        default:
            return nullptr;
    }
}

}  // namespace

Key sdl_key(const SDL_Keysym& keysym) {
    if (const char* name = named_key(keysym.sym)) return NamedKey{name};
    SDL_Keycode sym = keysym.sym;
    // Printable keys have their Unicode value (unshifted) as the key code.
    if (sym > 0 && !(sym & SDLK_SCANCODE_MASK) && sym >= 32 && sym != 127 && sym < 0x110000) {
        std::string chars;
        // Code points from 0x80 up take several bytes; for example U+00E9 becomes two.
        utf8_append(chars, static_cast<char32_t>(sym));
        return CharacterKey{chars};
    }
    return UnidentifiedKey{};
}

// Relies on SDL numbering A to Z and 1 to 9 consecutively, so SDL_SCANCODE_C gives "KeyC". The 0
// key follows 9 in SDL's order, so it is handled in the switch below.
std::string sdl_physical_key(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return std::string("Key") + static_cast<char>('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return std::string("Digit") + static_cast<char>('1' + (code - SDL_SCANCODE_1));
    switch (code) {
        case SDL_SCANCODE_0:
            return "Digit0";
        case SDL_SCANCODE_BACKSLASH:
            return "Backslash";
        case SDL_SCANCODE_SLASH:
            return "Slash";
        case SDL_SCANCODE_MINUS:
            return "Minus";
        case SDL_SCANCODE_EQUALS:
            return "Equal";
        case SDL_SCANCODE_SPACE:
            return "Space";
        // Every other key has no physical name and gives an empty string.
        default:
            return {};
    }
}

}  // namespace tsry
