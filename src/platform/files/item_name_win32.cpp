// Names Windows refuses to a new item, or takes only through the extended
// "\\?\" form that most programs cannot follow: the rules of its path
// parser (RtlIsDosDeviceName_U and the Win32 name checks).
//
// A device name is the part before the first dot, less the spaces at its
// end ("nul.tar.gz" and "CON .md" are devices too), in any case; Windows
// reads the superscript digits of Latin-1 as digits there ("COM\u00b9").
#include "platform/files/item_name.h"

namespace tsry {

namespace {

constexpr std::string_view kRefusedCharacters = "<>:\"/\\|?*";

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

// COM1 to COM9 and LPT1 to LPT9, the digit also as "\u00b9", "\u00b2", "\u00b3".
bool is_port(std::string_view stem) {
    if (stem.size() < 4 ||
        !(same_letters(stem.substr(0, 3), "COM") || same_letters(stem.substr(0, 3), "LPT"))) {
        return false;
    }
    const std::string_view digit = stem.substr(3);
    if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
    return digit == "\u00b9" || digit == "\u00b2" || digit == "\u00b3";
}

// The device the name stands for, as written in it; none for a file name.
std::optional<std::string_view> device_in(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (same_letters(stem, device)) return stem;
    }
    if (is_port(stem)) return stem;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> refused_item_name(std::string_view name) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return "Windows does not allow control characters in a name.";
        }
        if (kRefusedCharacters.find(c) != std::string_view::npos) {
            return "Windows does not allow the character \"" + std::string(1, c) + "\" in a name.";
        }
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        return "Windows does not allow a name that ends in a dot or a space.";
    }
    if (auto device = device_in(name)) {
        return "Windows keeps the name \"" + std::string(*device) + "\" for a device.";
    }
    return std::nullopt;
}

}  // namespace tsry
