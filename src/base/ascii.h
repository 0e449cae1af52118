// ASCII case folding. Only A-Z change; every other byte, UTF-8 included, is
// kept, so the result of folding valid UTF-8 is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tsry {

constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// a equals b once a's ASCII letters are lower-cased (b is already lower case).
constexpr bool equals_ascii_folded(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != lower[i]) return false;
    return true;
}

}  // namespace tsry
