// Reading, validating and writing settings.toml.
#include "core/config/settings.h"

#include <cmath>

#include "base/check.h"
#include "core/config/shortcut.h"
#include "core/config/toml_read.h"
#include "core/config/toml_value.h"
#include "core/config/toml_writer.h"

namespace tsry {
namespace {

// Returned by accent_color when the accent text cannot be read as hexadecimal.
constexpr uint32_t kDefaultAccent = 0xD9AA72;

// The value of one hexadecimal digit in either case, or -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Unsigned hexadecimal with an optional leading "+", at least one digit,
// fitting 32 bits.
std::optional<uint32_t> parse_hex_u32(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    // Accumulated in 64 bits and compared after every digit, so the value never overflows. Text
    // such as "100000000" returns nullopt as soon as the value passes 0xFFFFFFFF, while leading
    // zeros are allowed.
    uint64_t v = 0;
    for (char c : s) {
        int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

using Error = Err<std::string>;

// Each read helper leaves out untouched when the key is absent, overwrites it when the type
// matches, and otherwise returns the type error.
std::optional<Error> read_string(const toml::table& doc, std::string_view key, std::string& out) {
    const toml::node* n = doc.get(key);
    if (!n) return std::nullopt;
    auto s = n->as_string();
    if (!s) return Error{toml_type_error(key, "a string", *n)};
    out = s->get();
    return std::nullopt;
}

std::optional<Error> read_bool(const toml::table& doc, std::string_view key, bool& out) {
    const toml::node* n = doc.get(key);
    if (!n) return std::nullopt;
    auto b = n->as_boolean();
    if (!b) return Error{toml_type_error(key, "a boolean", *n)};
    out = b->get();
    return std::nullopt;
}

// Integers are accepted too, so font_size = 18 reads as 18.0. out is optional so the caller can
// tell an absent max_width from a present one.
std::optional<Error> read_number(const toml::table& doc, std::string_view key,
                                 std::optional<float>& out) {
    const toml::node* n = doc.get(key);
    if (!n) return std::nullopt;
    auto f = toml_number_f32(*n);
    if (!f) return Error{toml_type_error(key, "a number", *n)};
    out = *f;
    return std::nullopt;
}

// Entries are added with emplace, which keeps an entry already present under the same id. A
// non-string value fails the whole table, and the message names the entry as keymap.<id>.
std::optional<Error> read_keymap(const toml::table& doc, Keymap& out) {
    const toml::node* n = doc.get("keymap");
    if (!n) return std::nullopt;
    auto t = n->as_table();
    if (!t) return Error{toml_type_error("keymap", "a table of strings", *n)};
    for (const auto& [k, v] : *t) {
        auto s = v.as_string();
        std::string id(k.str());
        if (!s) return Error{toml_type_error("keymap." + id, "a string", v)};
        out.emplace(std::move(id), s->get());
    }
    return std::nullopt;
}

}  // namespace

Settings default_settings() {
    return Settings{};
}

// Fills the key map from command_table, one entry per row holding that row's default shortcut
// text.
Settings first_start_settings() {
    Settings s = default_settings();
    for (const auto& row : command_table())
        s.keymap.emplace(std::string(row.id), std::string(row.default_shortcut));
    return s;
}

// The length is checked here because parse_hex_u32 accepts anything from one to eight digits.
std::optional<uint32_t> parse_hex6(std::string_view six) {
    if (six.size() != 6) return std::nullopt;
    return parse_hex_u32(six);
}

uint32_t accent_color(const Settings& settings) {
    // Every leading '#' is dropped before parse_hex_u32 reads the rest. "#d9aa72" gives 0xD9AA72,
    // and text that is not hex or exceeds 32 bits gives kDefaultAccent.
    std::string_view rest = settings.accent;
    while (!rest.empty() && rest[0] == '#') rest.remove_prefix(1);
    return parse_hex_u32(rest).value_or(kDefaultAccent);
}

Result<Settings, std::string> parse_settings(std::string_view text) {
    auto parsed = parse_toml_text(text);
    if (!parsed.ok()) return Err{std::move(parsed.error())};
    const toml::table& doc = *parsed;

    Settings s = default_settings();
    // font_size starts at its default, so it always has a value afterwards. max_width starts
    // empty, so a missing key leaves no maximum instead of 920.
    std::optional<float> font_size = s.font_size;
    std::optional<float> max_width;  // a missing key means no maximum
    // Every read runs while the list is built, left to right, before any error is looked at. The
    // loop then returns the first error in key order, so a file with two mistyped keys reports
    // only the earlier one.
    for (auto err :
         {read_string(doc, "theme", s.theme), read_string(doc, "accent", s.accent),
          read_string(doc, "editor_font", s.editor_font),
          read_string(doc, "interface_font", s.interface_font),
          read_string(doc, "code_font", s.code_font),
          read_bool(doc, "show_markers", s.show_markers), read_number(doc, "font_size", font_size),
          read_number(doc, "max_width", max_width), read_bool(doc, "typewriter", s.typewriter),
          read_bool(doc, "autosave", s.autosave), read_keymap(doc, s.keymap)}) {
        if (err) return std::move(*err);
    }
    s.font_size = *font_size;
    s.max_width = max_width;
    s.system_light = false;

    // Range checks run only after all types are right, and in this order, so the first failing
    // rule decides the message.
    if (s.theme != "light" && s.theme != "dark" && s.theme != "system")
        return Err{std::string("Theme must be light, dark or system")};
    // isfinite rejects nan and inf, which TOML allows as floats and which to_float32 produces for
    // doubles beyond the float range.
    if (!std::isfinite(s.font_size) || s.font_size < 10.0f || s.font_size > 48.0f)
        return Err{std::string("Font size must be between 10 and 48")};
    if (s.max_width &&
        (!std::isfinite(*s.max_width) || *s.max_width < 240.0f || *s.max_width > 10000.0f))
        return Err{std::string("Maximum width must be between 240 and 10000 pixels")};
    // The accent must be exactly "#" and six hex digits in either case, so "#D9AA72" passes as
    // well as "#d9aa72".
    if (s.accent.size() != 7 || s.accent[0] != '#' ||
        !parse_hex6(std::string_view(s.accent).substr(1)))
        return Err{std::string("Accent must be a hex color, such as #d9aa72")};
    // Each shortcut is parsed only to check it, and the result is dropped. Empty text parses as no
    // shortcut and is accepted.
    for (const auto& [id, shortcut] : s.keymap) {
        auto sc = parse_shortcut(shortcut);
        if (!sc.ok()) return Err{std::move(sc.error())};
    }
    return s;
}

// Keys are written in the Settings field order. max_width is left out when unset, which
// parse_settings reads back as unset.
std::string settings_to_toml(const Settings& s) {
    TomlWriter w;
    w.string("theme", s.theme);
    w.string("accent", s.accent);
    w.string("editor_font", s.editor_font);
    w.string("interface_font", s.interface_font);
    w.string("code_font", s.code_font);
    w.boolean("show_markers", s.show_markers);
    w.float32("font_size", s.font_size);
    if (s.max_width) w.float32("max_width", *s.max_width);
    w.boolean("typewriter", s.typewriter);
    w.boolean("autosave", s.autosave);
    const std::string_view header[] = {"keymap"};
    w.table(header);
    for (const auto& [id, text] : s.keymap) w.string(id, text);
    // Any string that is not valid UTF-8 clears the writer's flag, and this check then stops the
    // program instead of returning text.
    TSRY_CHECK(w.ok(), "Serialize validated settings");
    return w.take();
}

// The empty text is reached only for a value outside the enumerators.
std::string_view setting_key_name(SettingKey key) {
    switch (key) {
        case SettingKey::ShowMarkers:
            return "show_markers";
        case SettingKey::Typewriter:
            return "typewriter";
        case SettingKey::Autosave:
            return "autosave";
        case SettingKey::FontSize:
            return "font_size";
        case SettingKey::MaxWidth:
            return "max_width";
        case SettingKey::InterfaceFont:
            return "interface_font";
        case SettingKey::EditorFont:
            return "editor_font";
        case SettingKey::CodeFont:
            return "code_font";
    }
    return "";
}

std::string_view theme_name(ThemeChoice theme) {
    switch (theme) {
        case ThemeChoice::Light:
            return "light";
        case ThemeChoice::Dark:
            return "dark";
        case ThemeChoice::System:
            return "system";
    }
    return "";
}

}  // namespace tsry
