// label: platform
// Win32 keyboard messages to the layer's keys: the virtual-key, scan-code
// and text values as Windows hands them over.
#include "platform/window/keys_win32.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

TEST(Win32Keys, NamesCharactersAndKeypad) {
    struct Case {
        unsigned vk;
        bool extended;
        std::wstring unmodified;
        bool altgr_layout;
        Key want;
    };
    const Case cases[] = {
        {0x0D, false, L"\r", false, NamedKey{"Enter"}},
        {0x0D, true, L"\r", false, NamedKey{"Enter"}},  // keypad Enter
        {0x08, false, L"\b", false, NamedKey{"Backspace"}},
        {0x25, true, L"", false, NamedKey{"ArrowLeft"}},
        {0x21, true, L"", false, NamedKey{"PageUp"}},
        {0x70, false, L"", false, NamedKey{"F1"}},
        {0x79, false, L"", false, NamedKey{"F10"}},
        {0x87, false, L"", false, NamedKey{"F24"}},
        {0x12, false, L"", true, NamedKey{"Alt"}},      // left Alt
        {0x12, true, L"", true, NamedKey{"AltGraph"}},  // right Alt with AltGr
        {0x12, true, L"", false, NamedKey{"Alt"}},      // right Alt without
        {0x11, true, L"", false, NamedKey{"Control"}},
        {0x20, false, L" ", false, CharacterKey{" "}},  // the space bar types a space
        {0x41, false, L"a", false, CharacterKey{"a"}},
        {0xDE, false, L"\u00E4", false, CharacterKey{"\u00E4"}},  // ä on a German layout
        {0x65, false, L"", false, CharacterKey{"5"}},             // keypad 5
        {0x6F, true, L"/", false, CharacterKey{"/"}},             // keypad divide
        {0xBA, false, L"", false, UnidentifiedKey{}},             // a dead key
        {0xFF, false, L"\x01", false, UnidentifiedKey{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32_key(c.vk, c.extended, c.unmodified, c.altgr_layout), c.want)
            << "vk 0x" << std::hex << c.vk;
}

TEST(Win32Keys, PhysicalNamesComeFromTheScanCode) {
    EXPECT_EQ(win32_physical_key(0x1E, false), "KeyA");
    EXPECT_EQ(win32_physical_key(0x10, false), "KeyQ");
    EXPECT_EQ(win32_physical_key(0x19, false), "KeyP");
    EXPECT_EQ(win32_physical_key(0x26, false), "KeyL");
    EXPECT_EQ(win32_physical_key(0x2C, false), "KeyZ");
    EXPECT_EQ(win32_physical_key(0x32, false), "KeyM");
    EXPECT_EQ(win32_physical_key(0x02, false), "Digit1");
    EXPECT_EQ(win32_physical_key(0x0A, false), "Digit9");
    EXPECT_EQ(win32_physical_key(0x0B, false), "Digit0");
    EXPECT_EQ(win32_physical_key(0x2B, false), "Backslash");
    EXPECT_EQ(win32_physical_key(0x35, false), "Slash");
    EXPECT_EQ(win32_physical_key(0x39, false), "Space");
    // The keypad's divide key shares the slash's scan code, extended.
    EXPECT_EQ(win32_physical_key(0x35, true), "");
    EXPECT_EQ(win32_physical_key(0x1A, false), "");  // [ is not one the shell asks for
}

TEST(Win32Keys, AltGrIsTheThirdLevelShiftNotCtrlAlt) {
    HeldKeys altgr;  // Windows reports a left Ctrl with every AltGr
    altgr.left_ctrl = true;
    altgr.right_alt = true;
    EXPECT_EQ(win32_modifier_bits(altgr, true), kModAltGraph);
    EXPECT_EQ(win32_modifier_bits(altgr, false), kModCtrl | kModAlt);

    HeldKeys both = altgr;  // the right Ctrl is a Ctrl of the user's
    both.right_ctrl = true;
    EXPECT_EQ(win32_modifier_bits(both, true), kModCtrl | kModAltGraph);

    HeldKeys plain;
    plain.shift = true;
    plain.left_alt = true;
    EXPECT_EQ(win32_modifier_bits(plain, true), kModShift | kModAlt);
}

TEST(Win32Keys, ControlCharactersAreNotTypedText) {
    EXPECT_TRUE(is_typed_text(L"a"));
    EXPECT_TRUE(is_typed_text(L"\U0001F600"));
    EXPECT_FALSE(is_typed_text(L""));
    EXPECT_FALSE(is_typed_text(L"\x01"));  // Ctrl+A
    EXPECT_FALSE(is_typed_text(L"\x7F"));  // Ctrl+Backspace
    EXPECT_FALSE(is_typed_text(L"\r"));
}

}  // namespace
}  // namespace tsry
