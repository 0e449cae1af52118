// Compact, readable forms of styled text for the styling tests: runs as
// "text{flags}" pieces and the invariants every StyledText must keep.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "core/styling/styled_text.h"

namespace tsry::test {

// Flags as letters: b bold, i italic, s strike, c code, l link, m muted,
// t table, B border, and h<n> for a heading level.
inline std::string style_flags(const SpanStyle& s) {
    std::string f;
    if (s.bold) f += 'b';
    if (s.italic) f += 'i';
    if (s.strikethrough) f += 's';
    if (s.code) f += 'c';
    if (s.link) f += 'l';
    if (s.muted) f += 'm';
    if (s.table) f += 't';
    if (s.border) f += 'B';
    if (s.heading_level) f += "h" + std::to_string(s.heading_level);
    return f;
}

// "Title{bh1}| rest{}": each run's display text and flags.
inline std::string describe_runs(const StyledText& st) {
    std::string out;
    for (const StyleRun& r : st.runs) {
        if (!out.empty()) out += '|';
        out += st.display.substr(r.start, r.end - r.start);
        out += '{' + style_flags(r.style) + '}';
    }
    return out;
}

// "0>2 1>3 5>7": the display-to-source map.
inline std::string describe_map(const StyledText& st) {
    std::string out;
    for (const CharMapEntry& e : st.char_map) {
        if (!out.empty()) out += ' ';
        out += std::to_string(e.display_byte) + '>' + std::to_string(e.source_char);
    }
    return out;
}

// Runs tile the display in order and touching runs differ in style, except
// after a task box (those runs are pushed without merging); the map rises,
// stays inside the source and ends at (display size, end_char).
inline void expect_invariants(const StyledText& st, bool allow_unmerged = false) {
    uint64_t at = 0;
    for (size_t i = 0; i < st.runs.size(); ++i) {
        EXPECT_EQ(st.runs[i].start, at) << "run " << i;
        EXPECT_LT(st.runs[i].start, st.runs[i].end) << "run " << i;
        if (i > 0 && !allow_unmerged) {
            EXPECT_FALSE(st.runs[i - 1].style == st.runs[i].style) << "unmerged runs at " << i;
        }
        at = st.runs[i].end;
    }
    EXPECT_EQ(at, st.display.size());
    ASSERT_FALSE(st.char_map.empty());
    EXPECT_EQ(st.char_map.back().display_byte, st.display.size());
    EXPECT_EQ(st.char_map.back().source_char, st.end_char);
    for (size_t i = 0; i < st.char_map.size(); ++i) {
        EXPECT_GE(st.char_map[i].source_char, st.start_char);
        EXPECT_LE(st.char_map[i].source_char, st.end_char);
        if (i > 0) {
            EXPECT_LE(st.char_map[i - 1].display_byte, st.char_map[i].display_byte);
            EXPECT_LE(st.char_map[i - 1].source_char, st.char_map[i].source_char);
        }
    }
}

}  // namespace tsry::test

namespace tsry {
inline void PrintTo(const TaskBox& b, std::ostream* os) {
    *os << "{" << b.source_char << (b.checked ? ", checked}" : ", unchecked}");
}
}  // namespace tsry
