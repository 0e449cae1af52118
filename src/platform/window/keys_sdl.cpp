/*
 * Translates SDL key events into the layer's Key, physical key names and modifier bits. sdl_key
 * tries, in order: right Alt as AltGraph, the named keys, the keypad characters, and printable
 * Unicode key codes; anything else is unidentified. The same right_alt_is_altgr flag goes to
 * sdl_key and sdl_modifier_bits, so a key's name and the modifier bits agree about right Alt.
 */
#include "platform/window/keys_sdl.h"

#include <cstring>

#include "base/utf8.h"

namespace tsry {
namespace {

// Returns a static string literal, or nullptr for keys it does not name. Left and right variants
// share one name, so the result does not tell the sides apart. Keypad Enter is named Enter here,
// before keypad_char is tried.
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
        // SDL's mode key is AltGraph whatever the layout flag says.
        case SDLK_MODE:
            return "AltGraph";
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
        case SDLK_F13:
            return "F13";
        case SDLK_F14:
            return "F14";
        case SDLK_F15:
            return "F15";
        case SDLK_F16:
            return "F16";
        case SDLK_F17:
            return "F17";
        case SDLK_F18:
            return "F18";
        case SDLK_F19:
            return "F19";
        case SDLK_F20:
            return "F20";
        case SDLK_F21:
            return "F21";
        case SDLK_F22:
            return "F22";
        case SDLK_F23:
            return "F23";
        case SDLK_F24:
            return "F24";
        case SDLK_NUMLOCKCLEAR:
            return "NumLock";
        case SDLK_SCROLLLOCK:
            return "ScrollLock";
        default:
            return nullptr;
    }
}

// The keypad's character keys type their character like the main block.
const char* keypad_char(SDL_Keycode sym) {
    // Only reached for codes that named_key left unnamed, and returns nullptr for keys outside the
    // keypad.
    switch (sym) {
        case SDLK_KP_0:
            return "0";
        case SDLK_KP_1:
            return "1";
        case SDLK_KP_2:
            return "2";
        case SDLK_KP_3:
            return "3";
        case SDLK_KP_4:
            return "4";
        case SDLK_KP_5:
            return "5";
        case SDLK_KP_6:
            return "6";
        case SDLK_KP_7:
            return "7";
        case SDLK_KP_8:
            return "8";
        case SDLK_KP_9:
            return "9";
        case SDLK_KP_PERIOD:
            return ".";
        case SDLK_KP_COMMA:
            return ",";
        case SDLK_KP_DIVIDE:
            return "/";
        case SDLK_KP_MULTIPLY:
            return "*";
        case SDLK_KP_MINUS:
            return "-";
        case SDLK_KP_PLUS:
            return "+";
        default:
            return nullptr;
    }
}

}  // namespace

Key sdl_key(const SDL_Keysym& keysym, bool right_alt_is_altgr) {
    // This test must come before named_key, which would name SDLK_RALT "Alt".
    if (keysym.sym == SDLK_RALT && right_alt_is_altgr) return NamedKey{"AltGraph"};
    if (const char* name = named_key(keysym.sym)) return NamedKey{name};
    if (const char* ch = keypad_char(keysym.sym)) return CharacterKey{ch};
    SDL_Keycode sym = keysym.sym;
    // Printable keys have their Unicode value (unshifted) as the key code.
    if (sym > 0 && !(sym & SDLK_SCANCODE_MASK) && sym >= 32 && sym != 127 && sym < 0x110000) {
        std::string chars;
        utf8_append(chars, static_cast<char32_t>(sym));
        return CharacterKey{chars};
    }
    return UnidentifiedKey{};
}

std::string sdl_physical_key(SDL_Scancode code) {
    // This relies on the A–Z and 1–9 scan codes being consecutive. SDL_SCANCODE_C is A + 2, which
    // gives "KeyC". Zero is handled in the switch, since '1' + 9 is not '0'.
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
        default:
            // Every other scan code yields an empty name.
            return {};
    }
}

// KMOD_SHIFT and KMOD_CTRL cover both sides, while Alt is split by side. With left Shift and right
// Alt held, the result is Shift|AltGraph when right_alt_is_altgr is set, else Shift|Alt. With both
// Alts held on an AltGr layout, the result is Alt|AltGraph.
uint32_t sdl_modifier_bits(uint16_t mod, bool right_alt_is_altgr) {
    uint32_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= kModShift;
    if (mod & KMOD_CTRL) bits |= kModCtrl;
    if (mod & KMOD_LALT) bits |= kModAlt;
    if (mod & KMOD_RALT) bits |= right_alt_is_altgr ? kModAltGraph : kModAlt;
    if (mod & KMOD_MODE) bits |= kModAltGraph;
    return bits;
}

}  // namespace tsry
