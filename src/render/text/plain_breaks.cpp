#include "render/text/plain_breaks.h"

#include <string_view>

namespace tsry {
namespace {

bool plain_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // Space, and punctuation of the line breaking classes AL (alphabetic),
    // IS (infix separators) and QU (quotes): no rule breaks beside them
    // except after a space.
    constexpr std::string_view others = " #&*@^_`~=<>,.:;'\"";
    return others.find(c) != std::string_view::npos;
}

}  // namespace

bool plain_ascii_line(std::string_view line) {
    for (char c : line)
        if (!plain_char(c)) return false;
    return true;
}

void plain_ascii_breaks(std::string_view line, std::vector<uint32_t>& out) {
    out.clear();
    // Infix separators keep to the word before them, even across spaces.
    auto starts_word = [](char c) {
        return c != ' ' && c != ',' && c != '.' && c != ':' && c != ';';
    };
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i - 1] == ' ' && starts_word(line[i])) out.push_back(static_cast<uint32_t>(i));
}

}  // namespace tsry
