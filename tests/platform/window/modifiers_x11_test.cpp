// label: platform
// SDL's modifier state made the X server's: what the server does not hold
// is gone, whatever SDL saw before; what it holds is there.
#include "platform/window/modifiers_x11.h"

#include <gtest/gtest.h>

// Last: X's macros (None, …) clash with the headers above.
#include <X11/X.h>

namespace tsry {
namespace {

TEST(X11Modifiers, SdlStateFollowsTheServer) {
    const X11ModifierMasks usual;  // Alt on Mod1, the third-level shift on Mod5
    const struct {
        const char* what;
        uint16_t sdl;
        unsigned x;
        bool altgr_layout;
        uint16_t want;
    } cases[] = {
        {"a Ctrl release the input method kept", KMOD_LCTRL, 0, false, KMOD_NONE},
        {"both Ctrl keys, neither held", KMOD_LCTRL | KMOD_RCTRL, 0, false, KMOD_NONE},
        {"Ctrl held stays as SDL has it", KMOD_RCTRL, ControlMask, false, KMOD_RCTRL},
        {"a press SDL missed", KMOD_NONE, ControlMask | ShiftMask, false, KMOD_LCTRL | KMOD_LSHIFT},
        {"Shift and Alt gone, Caps Lock kept", KMOD_LSHIFT | KMOD_LALT | KMOD_CAPS, LockMask, false,
         KMOD_CAPS},
        {"Alt held", KMOD_NONE, Mod1Mask, false, KMOD_LALT},
        {"right Alt of a US layout is Alt", KMOD_RALT, Mod1Mask, false, KMOD_RALT},
        {"AltGr held on a German layout", KMOD_RALT, Mod5Mask, true, KMOD_RALT},
        {"AltGr gone", KMOD_RALT, 0, true, KMOD_NONE},
        {"AltGr gone, left Alt held", KMOD_RALT | KMOD_LALT, Mod1Mask, true, KMOD_LALT},
        {"the mode key follows the third level", KMOD_MODE, 0, false, KMOD_NONE},
        {"Super is left alone", KMOD_LGUI | KMOD_LCTRL, 0, false, KMOD_LGUI},
    };
    for (const auto& k : cases)
        EXPECT_EQ(agree_with_x_state(k.sdl, k.x, usual, k.altgr_layout), k.want) << k.what;
}

TEST(X11Modifiers, MasksOfTheKeyboardMap) {
    // A map that puts Alt on Mod4: Mod1 then means nothing to it.
    const X11ModifierMasks odd{Mod4Mask, Mod3Mask};
    EXPECT_EQ(agree_with_x_state(KMOD_NONE, Mod4Mask, odd, false), KMOD_LALT);
    EXPECT_EQ(agree_with_x_state(KMOD_LALT, Mod1Mask, odd, false), KMOD_NONE);
    EXPECT_EQ(agree_with_x_state(KMOD_NONE, Mod3Mask, odd, true), KMOD_RALT);
}

}  // namespace
}  // namespace tsry
