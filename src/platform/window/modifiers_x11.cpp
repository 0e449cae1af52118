/*
 * Brings SDL's modifier state into line with the X server's. x11_modifier_masks finds which Mod
 * bits the keyboard map gives to Alt and to the third-level shift. agree_with_x_state folds an X
 * state field into SDL's KMOD bits one group at a time, using those masks. x11_modifier_state asks
 * the server for its state now. Both queries reach X through SDL's window-manager info.
 */
#include "platform/window/modifiers_x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tsry {
namespace {

// Gives null for a null window, a failed query or a non-X11 subsystem, and writes xwindow only on
// success.
Display* x11_display(SDL_Window* window, ::Window* xwindow = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    if (xwindow != nullptr) *xwindow = info.info.x11.window;
    return info.info.x11.display;
}

// One modifier group of SDL's state following the server's: cleared when
// not held, the given bit set when held and none of the group's bits is.
uint16_t follow(uint16_t mod, uint16_t group, uint16_t set_bit, bool held) {
    if (!held) return static_cast<uint16_t>(mod & ~group);
    // Example: Ctrl held while SDL has only KMOD_RCTRL leaves mod unchanged, but with neither Ctrl
    // bit KMOD_LCTRL is added.
    if ((mod & group) == 0) return static_cast<uint16_t>(mod | set_bit);
    return mod;
}

}  // namespace

uint16_t agree_with_x_state(uint16_t sdl_mod, unsigned x_state, X11ModifierMasks masks,
                            bool right_alt_is_altgr) {
    uint16_t mod = sdl_mod;
    mod = follow(mod, KMOD_SHIFT, KMOD_LSHIFT, (x_state & ShiftMask) != 0);
    mod = follow(mod, KMOD_CTRL, KMOD_LCTRL, (x_state & ControlMask) != 0);
    const bool alt = (x_state & masks.alt) != 0;
    const bool altgr = (x_state & masks.altgr) != 0;
    // With AltGr, right Alt and KMOD_MODE form one group that follows the third-level mask, so a
    // held AltGr never reads as Alt. Otherwise either Alt key follows the Alt mask.
    if (right_alt_is_altgr) {
        mod = follow(mod, KMOD_LALT, KMOD_LALT, alt);
        mod = follow(mod, KMOD_RALT | KMOD_MODE, KMOD_RALT, altgr);
    } else {
        mod = follow(mod, KMOD_ALT, KMOD_LALT, alt);
        mod = follow(mod, KMOD_MODE, KMOD_MODE, altgr);
    }
    return mod;
}

X11ModifierMasks x11_modifier_masks(SDL_Window* window) {
    X11ModifierMasks usual;
    Display* display = x11_display(window);
    if (display == nullptr) return usual;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) return usual;
    X11ModifierMasks found{0, 0};
    // Rows 3 to 7 are Mod1 to Mod5.
    for (int row = 3; row < 8; ++row) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            // modifiermap is flat, with max_keypermod keycodes per row. Keycode 0 marks an empty
            // slot.
            const KeyCode code = map->modifiermap[row * map->max_keypermod + k];
            if (code == 0) continue;
            const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
            // Row r gives mask bit 1 << r, so row 3 (Mod1) gives 8.
            if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R)
                found.alt |= 1u << row;
            if (sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch) found.altgr |= 1u << row;
        }
    }
    XFreeModifiermap(map);
    // A kind of key that no row carries keeps the usual bit.
    if (found.alt == 0) found.alt = usual.alt;
    if (found.altgr == 0) found.altgr = usual.altgr;
    return found;
}

std::optional<unsigned> x11_modifier_state(SDL_Window* window) {
    ::Window xwindow = 0;
    Display* display = x11_display(window, &xwindow);
    if (display == nullptr) return std::nullopt;
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The mask is the server's whether or not the pointer is on this screen.
    XQueryPointer(display, xwindow, &root, &child, &rx, &ry, &wx, &wy, &mask);
    return mask;
}

}  // namespace tsry
