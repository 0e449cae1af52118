// Translation of Win32 keyboard messages into the layer's Key, physical key
// names and modifier bits. Pure functions of the values the messages carry,
// so that they are tested without a keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/window_types.h"

namespace tsry {

// The key of a WM_KEYDOWN/WM_KEYUP: vk is the virtual-key code, extended
// the message's extended-key bit (the right-hand Ctrl and Alt, the arrows
// outside the keypad, keypad Enter), unmodified the text the key types
// without any modifier in the current layout (empty for none, as for a dead
// key). altgr_layout: the layout uses the right Alt key as the third-level
// shift, which is then named "AltGraph".
Key win32_key(unsigned vk, bool extended, std::wstring_view unmodified, bool altgr_layout);

// Layout-independent names of the physical keys the shell looks at
// ("Backslash", "Digit5", "KeyA", …) from the set-1 scan code of the
// message; empty for the others.
std::string win32_physical_key(unsigned scan_code, bool extended);

// The modifiers held, by key: the left and right Ctrl keys, the left and
// right Alt keys and Shift. On a layout with AltGr the right Alt is the
// third-level shift, and the left Ctrl that Windows reports pressed with it
// is not a Ctrl of the user's.
struct HeldKeys {
    bool shift = false;
    bool left_ctrl = false;
    bool right_ctrl = false;
    bool left_alt = false;
    bool right_alt = false;
};
uint32_t win32_modifier_bits(const HeldKeys& held, bool altgr_layout);

// Whether typed text is text to insert: no control characters (Ctrl+A
// types U+0001, Backspace U+0008, Ctrl+Backspace U+007F).
bool is_typed_text(std::wstring_view text);

}  // namespace tsry
