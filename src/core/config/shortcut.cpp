// Shortcut text parsing and formatting.
#include "core/config/shortcut.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tsry {
namespace {

// Lets lower_key_text skip the ICU conversion when every byte is below 0x80.
bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Trims Unicode white space from both ends. Invalid UTF-8 bytes are never
// white space and stop the trimming.
std::string_view trim_ws(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t begin = 0;
    int32_t end = static_cast<int32_t>(s.size());
    // U8_NEXT moves i past one code point and sets c negative for an ill-formed sequence, which
    // ends the trimming.
    while (begin < end) {
        int32_t i = begin;
        UChar32 c;
        U8_NEXT(p, i, end, c);
        if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
        begin = i;
    }
    // The back end is trimmed the same way with U8_PREV, never stepping below begin, so an
    // all-space string comes out empty.
    while (end > begin) {
        int32_t i = end;
        UChar32 c;
        U8_PREV(p, begin, i, c);
        if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
        end = i;
    }
    return s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

}  // namespace

std::string lower_key_text(std::string_view text) {
    if (is_ascii(text)) {
        return ascii_lower(text);
    }
    auto u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same whatever the user's locale is.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

Result<std::optional<Shortcut>, std::string> parse_shortcut(std::string_view text) {
    if (trim_ws(text).empty()) return std::optional<Shortcut>{};
    Shortcut sc;
    bool have_key = false;
    size_t start = 0;
    while (true) {
        // Each part between '+' signs is trimmed and lower-cased before matching, so " Ctrl +
        // Shift + K " gives ctrl, shift and the key "k".
        size_t plus = text.find('+', start);
        std::string_view raw = text.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        std::string part = lower_key_text(trim_ws(raw));
        // An empty part fails, so "Ctrl++" or a trailing "+" is an error and '+' itself can never
        // be the key.
        if (part.empty()) return Err{"Invalid shortcut: " + std::string(text)};
        // Repeating a modifier, as in "ctrl+ctrl+s", only sets the same flag again.
        if (part == "ctrl" || part == "cmd") {
            sc.ctrl = true;
        } else if (part == "shift") {
            sc.shift = true;
        } else if (part == "alt" || part == "option") {
            sc.alt = true;
        } else {
            // A second non-modifier part fails, so "Ctrl+A+B" is invalid.
            if (have_key) return Err{"Invalid shortcut: " + std::string(text)};
            sc.key = std::move(part);
            have_key = true;
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // Modifiers alone, as in "Ctrl+Shift", fail here.
    if (!have_key) return Err{"A shortcut needs a key: " + std::string(text)};
    return std::optional<Shortcut>(std::move(sc));
}

std::string format_shortcut(const Shortcut& shortcut) {
    std::string out;
    if (shortcut.ctrl) out += "Ctrl+";
    if (shortcut.shift) out += "Shift+";
    if (shortcut.alt) out += "Alt+";
    const std::string& key = shortcut.key;
    if (key.empty()) return out;
    // An ASCII first byte is upper-cased only for a to z, so "f11" becomes "F11" while "\\" and
    // "5" stay as they are.
    unsigned char lead = static_cast<unsigned char>(key[0]);
    if (lead < 0x80) {
        out += (lead >= 'a' && lead <= 'z') ? static_cast<char>(lead - 'a' + 'A') : key[0];
        out.append(key, 1);
        return out;
    }
    // Upper-case the first character only; full case mapping may lengthen it.
    const auto* p = reinterpret_cast<const uint8_t*>(key.data());
    int32_t len = static_cast<int32_t>(key.size());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(p, i, len, c);
    // An ill-formed first byte leaves the whole key unchanged after the modifiers.
    if (c < 0) {
        out += key;
        return out;
    }
    icu::UnicodeString first(c);
    first.toUpper(icu::Locale::getRoot());
    first.toUTF8String(out);
    // The rest of the key is appended from i, the first byte after the first code point.
    out.append(key, static_cast<size_t>(i));
    return out;
}

}  // namespace tsry
