// Settings: the user's preferences as stored in settings.toml, with their
// defaults, strict validated reading and the fixed written layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "core/config/command_table.h"

namespace tsry {

// Fields in the order of the keys in settings.toml.
struct Settings {
    std::string theme = "dark";               // "light", "dark" or "system"
    std::string accent = "#d9aa72";           // "#" and six hexadecimal digits
    std::string editor_font = "Segoe UI";     // font family of the document text
    std::string interface_font = "Segoe UI";  // font family of menus, panels, overlays, status bar
    std::string code_font = "Consolas";       // font family of inline code and code blocks
    bool show_markers = false;                // Markdown markers shown on every line
    float font_size = 18.0f;                  // document text size, 10 to 48
    std::optional<float> max_width =
        920.0f;                 // text column limit in pixels, 240 to 10000; unset = none
    bool typewriter = false;    // keep the typing line in the middle of the view
    bool autosave = true;       // save named documents 700 ms after typing stops
    Keymap keymap;              // command id to shortcut text
    bool system_light = false;  // runtime only, never in the file: the system theme is light

    bool operator==(const Settings&) const = default;
};

// The settings that one control of the settings page changes.
enum class SettingKey : uint8_t {
    ShowMarkers,
    Typewriter,
    Autosave,
    FontSize,
    MaxWidth,
    InterfaceFont,
    EditorFont,
    CodeFont,
};

// The settings.toml key: "show_markers", "font_size", "editor_font", …
std::string_view setting_key_name(SettingKey key);

// The three values of the theme setting.
enum class ThemeChoice : uint8_t { Light, Dark, System };

// "light", "dark" or "system".
std::string_view theme_name(ThemeChoice theme);

// The defaults above (max_width 920, empty key map).
Settings default_settings();

// The record written when settings.toml does not exist yet: the defaults
// with the key map holding every command's default shortcut (the empty text
// for commands without one), 56 entries.
Settings first_start_settings();

// An independent copy of every field.
inline Settings clone_settings(const Settings& s) {
    return s;
}

// Reads and validates settings.toml text. Missing keys take their defaults,
// except max_width, which is then unset. The first failing rule's message is
// the error ("TOML parse error at line L, column C: ..." for syntax errors).
Result<Settings, std::string> parse_settings(std::string_view text);

// The settings.toml text in the fixed layout: one line per key, an empty
// line, then [keymap] with one line per entry. Ends the program if the record
// cannot be written (it holds text that is not UTF-8).
std::string settings_to_toml(const Settings& settings);

// The accent as 0xRRGGBB; 0xD9AA72 when it cannot be read.
uint32_t accent_color(const Settings& settings);

// Six hexadecimal digits (or "+" and five) as a value; nullopt otherwise.
std::optional<uint32_t> parse_hex6(std::string_view six);

}  // namespace tsry
