/*
 * Finds which toolbar formats apply at a column. The line is decoded into code points. The
 * heading, bullet and numbered kinds are read from the text after its leading whitespace. The
 * inline flags are then toggled by each marker met before the column.
 */
#include "core/styling/format_state.h"

#include <algorithm>
#include <vector>

#include "core/styling/text_scan.h"

namespace tsry {

using styling_detail::char_len_at;
using styling_detail::decode_at;
using styling_detail::is_white_space;

FormatState format_state_at(std::string_view line, uint64_t col) {
    FormatState st;
    std::vector<char32_t> c;
    c.reserve(line.size());
    for (size_t off = 0; off < line.size();) {
        const size_t len = char_len_at(line, off);
        c.push_back(decode_at(line, off, len));
        off += len;
    }

    size_t lead_chars = 0;
    while (lead_chars < c.size() && is_white_space(c[lead_chars])) ++lead_chars;
    const std::string_view t = line.substr(styling_detail::leading_space_bytes(line));

    size_t h = 0;
    while (h < t.size() && t[h] == '#') ++h;
    // A heading needs one to six '#' followed by a space: "### Title" gives 3, while "#######" or
    // a lone "#" gives 0.
    if (h >= 1 && h <= 6 && h < t.size() && t[h] == ' ') st.heading_level = static_cast<uint8_t>(h);

    st.bullet =
        t.size() >= 2 && (t.starts_with("- ") || t.starts_with("* ") || t.starts_with("+ "));
    size_t d = 0;
    while (d < t.size() && t[d] >= '0' && t[d] <= '9') ++d;
    st.numbered = d > 0 && t.substr(d).starts_with(". ");

    const size_t stop = std::min<uint64_t>(col, c.size());
    // The scan skips leading whitespace, and on a bullet line also the bullet character, so "*
    // item" does not open italics. It stops before col, so a marker at col itself does not count;
    // an escaped character is skipped in every state.
    for (size_t k = lead_chars + (st.bullet ? 1 : 0); k < stop; ++k) {
        const char32_t ch = c[k];
        if (ch == '\\') {
            ++k;
        } else if (ch == '`') {
            st.code = !st.code;
        } else if (st.code) {
            continue;
        } else if (ch == '~') {
            if (k + 1 < c.size() && c[k + 1] == '~') {
                st.strikethrough = !st.strikethrough;
                ++k;
            }
        } else if (ch == '*') {
            if (k + 1 < c.size() && c[k + 1] == '*') {
                st.bold = !st.bold;
                ++k;
            } else {
                st.italic = !st.italic;
            }
        }
    }
    return st;
}

}  // namespace tsry
