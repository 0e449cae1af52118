#include "platform/window/keyboard_x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace tsry {
namespace {

// The key named RALT in the keyboard's key names; 108 (its evdev code) when
// the names cannot be read. The names are asked for alone (GetMap for the
// key code range, then GetNames): XkbGetKeyboard asks the server to build a
// whole keymap by name, which makes it run the keymap compiler, costs some
// 12-16 ms at start-up and, on Xvfb at least, comes back without the names.
KeyCode right_alt_keycode(Display* display) {
    KeyCode found = 108;
    XkbDescPtr kb = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (kb == nullptr) return found;
    if (XkbGetNames(display, XkbKeyNamesMask, kb) != Success) {
        XkbFreeKeyboard(kb, 0, True);
        return found;
    }
    if (kb->names != nullptr && kb->names->keys != nullptr) {
        for (int code = kb->min_key_code; code <= kb->max_key_code; ++code) {
            if (std::strncmp(kb->names->keys[code].name, "RALT", XkbKeyNameLength) == 0) {
                found = static_cast<KeyCode>(code);
                break;
            }
        }
    }
    XkbFreeKeyboard(kb, 0, True);
    return found;
}

}  // namespace

bool x11_right_alt_is_altgr(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XkbStateRec state;
    unsigned group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    KeySym sym = XkbKeycodeToKeysym(display, right_alt_keycode(display), group, 0);
    return sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
}

}  // namespace tsry
