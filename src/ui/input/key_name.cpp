#include "base/ascii.h"
#include "base/utf8.h"
#include "ui/input/keys.h"

namespace tsry {

std::string key_name(const KeyEvent& event) {
    // These keys carry default shortcuts that are pressed with Shift, which
    // would otherwise name them by their shifted character.
    if (event.physical == "Backslash") return "\\";
    if (event.physical == "Digit5") return "5";
    if (event.physical == "Digit7") return "7";
    if (event.physical == "Digit8") return "8";
    if (const auto* named = std::get_if<NamedKey>(&event.key)) return ascii_lower(named->name);
    if (const auto* ch = std::get_if<CharacterKey>(&event.key)) return ascii_lower(ch->chars);
    return {};
}

bool printable_text(std::string_view text) {
    if (check_utf8(text).state != Utf8State::Complete) return false;
    for (size_t off = 0; off < text.size();) {
        char32_t c = utf8_decode(text, off);
        if (c < 32 || (c >= 127 && c <= 159)) return false;
    }
    return true;
}

}  // namespace tsry
