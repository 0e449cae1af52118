// Shortcut: a parsed key combination such as "Ctrl+Shift+K", with the text
// format used by settings.toml and the keyboard-shortcuts page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tsry {

struct Shortcut {
    std::string key;     // the key's name in lower case: "s", "tab", "f11", "\\", ",", "5"
    bool ctrl = false;   // Ctrl (or Cmd) held
    bool shift = false;  // Shift held
    bool alt = false;    // Alt (or Option) held

    bool operator==(const Shortcut&) const = default;  // key compared byte for byte
};

// Parses shortcut text: parts joined by "+", modifiers matched
// case-insensitively ("ctrl"/"cmd", "shift", "alt"/"option") in any order,
// exactly one key part. Empty or white-space-only text gives no shortcut
// (nullopt). Errors: "Invalid shortcut: {text}" or "A shortcut needs a key: {text}".
Result<std::optional<Shortcut>, std::string> parse_shortcut(std::string_view text);

// Full Unicode lower-casing, as the parser applies to every part.
std::string lower_key_text(std::string_view text);

// Display text: "Ctrl+", "Shift+", "Alt+" in that order, then the key with
// its first character upper-cased ("Ctrl+Shift+K", "Shift+Alt+5", "F11").
std::string format_shortcut(const Shortcut& shortcut);

}  // namespace tsry
