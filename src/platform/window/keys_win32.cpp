/*
 * Translates Windows virtual-key codes, scan codes and held modifiers into the layer's Key,
 * physical key names and modifier bits. win32_key tries, in order: function keys by arithmetic,
 * the named keys, the keypad characters, Space, and the caller's unmodified key text; anything
 * else is unidentified. The altgr_layout flag decides, in both win32_key and win32_modifier_bits,
 * whether right Alt acts as AltGraph.
 */
#include "platform/window/keys_win32.h"

#include "platform/wide/wide_text_win32.h"

namespace tsry {
namespace {

// Virtual-key codes (winuser.h), spelt out so that this file and its test
// need no system header.
enum : unsigned {
    // Only the codes used below are listed. The pairs F1/F24 and Numpad0/Numpad9 bound ranges that
    // are tested arithmetically.
    kBack = 0x08,
    kTab = 0x09,
    kReturn = 0x0D,
    kShift = 0x10,
    kControl = 0x11,
    kMenu = 0x12,
    kPause = 0x13,
    kCapital = 0x14,
    kEscape = 0x1B,
    kSpace = 0x20,
    kPrior = 0x21,
    kNext = 0x22,
    kEnd = 0x23,
    kHome = 0x24,
    kLeft = 0x25,
    kUp = 0x26,
    kRight = 0x27,
    kDown = 0x28,
    kSnapshot = 0x2C,
    kInsert = 0x2D,
    kDelete = 0x2E,
    kLWin = 0x5B,
    kRWin = 0x5C,
    kApps = 0x5D,
    kNumpad0 = 0x60,
    kNumpad9 = 0x69,
    kMultiply = 0x6A,
    kAdd = 0x6B,
    kSeparator = 0x6C,
    kSubtract = 0x6D,
    kDecimal = 0x6E,
    kDivide = 0x6F,
    kF1 = 0x70,
    kF24 = 0x87,
    kNumLock = 0x90,
    kScroll = 0x91,
    kLShift = 0xA0,
    kRShift = 0xA1,
    kLControl = 0xA2,
    kRControl = 0xA3,
    kLMenu = 0xA4,
    kRMenu = 0xA5,
};

const char* named_key(unsigned vk, bool extended, bool altgr_layout) {
    switch (vk) {
        case kReturn:
            return "Enter";
        case kTab:
            return "Tab";
        case kEscape:
            return "Escape";
        case kBack:
            return "Backspace";
        case kDelete:
            return "Delete";
        case kInsert:
            return "Insert";
        case kLeft:
            return "ArrowLeft";
        case kRight:
            return "ArrowRight";
        case kUp:
            return "ArrowUp";
        case kDown:
            return "ArrowDown";
        case kHome:
            return "Home";
        case kEnd:
            return "End";
        case kPrior:
            return "PageUp";
        case kNext:
            return "PageDown";
        case kShift:
        case kLShift:
        case kRShift:
            return "Shift";
        case kControl:
        case kLControl:
        case kRControl:
            return "Control";
        case kMenu:
            // The generic Alt code relies on the extended flag to mark the right key. It is
            // AltGraph only when the key is extended on an AltGr layout.
            return extended && altgr_layout ? "AltGraph" : "Alt";
        case kLMenu:
            return "Alt";
        case kRMenu:
            return altgr_layout ? "AltGraph" : "Alt";
        case kLWin:
        case kRWin:
            return "Super";
        case kCapital:
            return "CapsLock";
        case kApps:
            return "ContextMenu";
        case kSnapshot:
            return "PrintScreen";
        case kPause:
            return "Pause";
        case kNumLock:
            return "NumLock";
        case kScroll:
            return "ScrollLock";
        default:
            return nullptr;
    }
}

// The keypad's character keys type their character like the main block.
const char* keypad_char(unsigned vk) {
    // The digit is indexed by its offset from Numpad0: 0x63 gives "3".
    static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (vk >= kNumpad0 && vk <= kNumpad9) return kDigits[vk - kNumpad0];
    switch (vk) {
        case kDecimal:
            return ".";
        case kSeparator:
            return ",";
        case kDivide:
            return "/";
        case kMultiply:
            return "*";
        case kSubtract:
            return "-";
        case kAdd:
            return "+";
        default:
            return nullptr;
    }
}

}  // namespace

Key win32_key(unsigned vk, bool extended, std::wstring_view unmodified, bool altgr_layout) {
    // The F keys are not in named_key. 0x7B gives 0x7B − 0x70 + 1 = 12, so "F12".
    if (vk >= kF1 && vk <= kF24) return NamedKey{"F" + std::to_string(vk - kF1 + 1)};
    if (const char* name = named_key(vk, extended, altgr_layout)) return NamedKey{name};
    if (const char* ch = keypad_char(vk)) return CharacterKey{ch};
    // Space is named by its code alone, before the unmodified text is looked at.
    if (vk == kSpace) return CharacterKey{" "};
    // The text is used only when it is non-empty and free of control characters; it is converted
    // to UTF-8.
    if (!unmodified.empty() && is_typed_text(unmodified))
        return CharacterKey{utf8_from_wide(unmodified)};
    return UnidentifiedKey{};
}

std::string win32_physical_key(unsigned scan_code, bool extended) {
    // Every extended key gets an empty name, so an extended key whose base scan code matches a
    // main-block key, such as 0x35, is not taken for it.
    if (extended) return {};
    // The letters by their place on the keyboard, row by row.
    static constexpr struct {
        unsigned first;
        const char* letters;
    } kRows[] = {{0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}};
    for (const auto& row : kRows) {
        const std::string_view letters = row.letters;
        // Scan code 0x1F lies in the row starting at 0x1E, at index 1, so "KeyS".
        if (scan_code >= row.first && scan_code < row.first + letters.size())
            return std::string("Key") + letters[scan_code - row.first];
    }
    // 0x02–0x0A map to Digit1–Digit9: 0x05 is '1' + 3, so "Digit4".
    if (scan_code >= 0x02 && scan_code <= 0x0A)
        return std::string("Digit") + static_cast<char>('1' + (scan_code - 0x02));
    switch (scan_code) {
        case 0x0B:
            return "Digit0";
        case 0x0C:
            return "Minus";
        case 0x0D:
            return "Equal";
        case 0x2B:
            return "Backslash";
        case 0x35:
            return "Slash";
        case 0x39:
            return "Space";
        default:
            return {};
    }
}

uint32_t win32_modifier_bits(const HeldKeys& held, bool altgr_layout) {
    uint32_t bits = 0;
    if (held.shift) bits |= kModShift;
    const bool altgr = altgr_layout && held.right_alt;
    // When AltGr is taken, left Ctrl does not count, while right Ctrl always does. On an AltGr
    // layout, left Ctrl plus right Alt gives AltGraph alone; on any other layout the same keys
    // give Ctrl|Alt.
    if (held.right_ctrl || (held.left_ctrl && !altgr)) bits |= kModCtrl;
    if (held.left_alt || (held.right_alt && !altgr_layout)) bits |= kModAlt;
    if (altgr) bits |= kModAltGraph;
    return bits;
}

// Empty text, C0 controls and DEL count as not typed: L"\r" is false, L"a" is true.
bool is_typed_text(std::wstring_view text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace tsry
