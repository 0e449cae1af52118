// The formatting in force at a column of a line (bold, italic, struck, code,
// list item kind, heading level), read by the pane toolbar to show which of
// its buttons are pressed.
#pragma once

#include <cstdint>
#include <string_view>

namespace tsry {

struct FormatState {
    bool bold = false;           // inside "**"
    bool italic = false;         // inside "*"
    bool strikethrough = false;  // inside "~~"
    bool code = false;           // inside an inline code span
    bool bullet = false;         // the line is a bullet item
    bool numbered = false;       // the line is a numbered item
    uint8_t heading_level = 0;   // 1 to 6 for an ATX heading, else 0

    bool operator==(const FormatState&) const = default;
};

// The state at character column col of line, from a plain scan of its characters.
FormatState format_state_at(std::string_view line, uint64_t col);

}  // namespace tsry
