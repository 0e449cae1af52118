// links: tsry_styling
// Fuzzes the display styling of Markdown lines and table rows and checks what
// the editor view relies on: runs tile the display in order, the character
// map rises, stays inside the source and ends at (display size, end_char),
// and every task box points inside the source.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/styling/format_state.h"
#include "core/styling/link_query.h"
#include "core/styling/markdown_style.h"
#include "core/styling/table_row.h"

namespace {

// Prints which invariant broke before aborting, so the crash log for a failing input names the
// property it broke.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "styling invariant broken: %s\n", what);
        std::abort();
    }
}

// Strict UTF-8 check (shortest forms, no surrogates, at most U+10FFFF).
bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte fixes the length: 0x80-0xC1 (continuation bytes, and the overlong leads
        // 0xC0 and 0xC1) and 0xF5 and above get 0 and fail; for example 0xE2 gives 3.
        size_t len = b < 0x80                ? 1
                     : b >= 0xC2 && b < 0xE0 ? 2
                     : b >= 0xE0 && b < 0xF0 ? 3
                     : b >= 0xF0 && b < 0xF5 ? 4
                                             : 0;
        if (len == 0 || s.size() - i < len) return false;
        // The lead byte keeps 7 - len payload bits: the mask 0x7F >> len is 0x1F for two bytes,
        // 0x0F for three and 0x07 for four.
        uint32_t c = len == 1 ? b : b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below 0x800, and F4 90
        // 80 80 decodes to 0x110000, above U+10FFFF.
        if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

void check(const tsry::StyledText& st) {
    // The end of the previous run, so the first run must start at 0 and each later run where the
    // last one ended.
    uint64_t at = 0;
    for (const tsry::StyleRun& r : st.runs) {
        require(r.start == at, "runs are contiguous");
        require(r.start < r.end, "runs are not empty");
        at = r.end;
    }
    require(at == st.display.size(), "runs cover the display");
    require(!st.char_map.empty(), "map has its final pair");
    require(st.char_map.back().display_byte == st.display.size(), "map ends at the display size");
    require(st.char_map.back().source_char == st.end_char, "map ends at end_char");
    for (size_t i = 0; i < st.char_map.size(); ++i) {
        const tsry::CharMapEntry& e = st.char_map[i];
        require(e.source_char >= st.start_char && e.source_char <= st.end_char,
                "map stays in the source");
        require(e.display_byte <= st.display.size(), "map stays in the display");
        if (i > 0) {
            require(st.char_map[i - 1].display_byte <= e.display_byte, "map display rises");
            require(st.char_map[i - 1].source_char <= e.source_char, "map source rises");
        }
    }
    // A task box must lie strictly before end_char, while a map entry may sit at end_char itself.
    for (const tsry::TaskBox& b : st.task_boxes)
        require(b.source_char >= st.start_char && b.source_char < st.end_char,
                "task box in the source");
    for (uint64_t off : st.rule_offsets) require(off <= st.display.size(), "rule in the display");
    require(valid_utf8(st.display), "display is valid UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes are options, so an input shorter than that has no text to style.
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const uint8_t extra = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    // The editor only ever styles valid UTF-8.
    if (!valid_utf8(text)) return 0;

    // Moves the source start off zero, up to 255 * 7 = 1785; for example extra 3 gives a start of
    // 21.
    const uint64_t start = extra * 7u;
    tsry::MarkdownStyleOptions options;
    options.cursor_in = (flags & 1) != 0;
    // Bits 1-2 give a cursor line from 0 to 3.
    options.cursor_line = (flags >> 1) & 3;
    options.show_markers = (flags & 8) != 0;
    options.in_fence = (flags & 16) != 0;
    options.table = (flags & 32) != 0;
    check(tsry::style_markdown_text(text, start, options));

    std::vector<uint64_t> widths;
    // Up to seven widths, the count taken from the low three bits and the values rising from extra
    // >> 3; for example extra 0x1A gives two widths, 3 and 4.
    for (int i = 0; i < (extra & 7); ++i) widths.push_back((extra >> 3) + i);
    // Bits 6-7 of flags, 0 to 3, go as the third argument.
    const tsry::StyledText row = tsry::style_table_row(text, start, (flags >> 6) & 3, widths);
    check(row);

    (void)tsry::split_table_row(text);
    (void)tsry::is_table_delimiter(text);
    (void)tsry::link_at(text, extra);
    (void)tsry::format_state_at(text, extra);
    return 0;
}
