/*
 * Reads and builds StyledText: source_char_at binary-searches the char map, which is in display
 * order, and push_styled appends display text while merging runs.
 */
#include "core/styling/styled_text.h"

#include <algorithm>
#include <iterator>

namespace tsry {

uint64_t source_char_at(const StyledText& styled, uint64_t d) {
    const auto& map = styled.char_map;
    if (map.empty()) return styled.start_char;
    // upper_bound finds the first entry past d: with entries at bytes 0 and 3, a d of 4 returns
    // the source index of the entry at 3.
    auto it = std::upper_bound(map.begin(), map.end(), d, [](uint64_t v, const CharMapEntry& e) {
        return v < e.display_byte;
    });
    if (it == map.begin()) return map.front().source_char;
    return std::prev(it)->source_char;
}

void push_styled(StyledText& out, std::string_view text, const SpanStyle& style,
                 std::optional<uint64_t> source_char) {
    const uint64_t old_len = out.display.size();
    // The map entry is added even when the text is empty.
    if (source_char) out.char_map.push_back({old_len, *source_char});
    out.display.append(text);
    const uint64_t new_len = out.display.size();
    if (new_len == old_len) return;  // an empty piece adds no run
    if (!out.runs.empty() && out.runs.back().style == style && out.runs.back().end == old_len) {
        out.runs.back().end = new_len;
    } else {
        out.runs.push_back({old_len, new_len, style});
    }
}

}  // namespace tsry
