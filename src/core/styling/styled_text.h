// StyledText: the display form of a piece of Markdown source. Markers are
// hidden or muted, the rest carries style flags, and a map leads from display
// bytes back to source characters so clicks and the caret land in the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsry {

// The style of a stretch of displayed text. Every flag is 0 or 1.
struct SpanStyle {
    uint8_t bold = 0;           // heading text or strong emphasis
    uint8_t italic = 0;         // emphasis
    uint8_t strikethrough = 0;  // struck-through text
    uint8_t code = 0;           // inline code, fenced code and fence lines, table-like lines
    uint8_t link = 0;           // link text
    uint8_t muted = 0;          // drawn in the muted colour (shown markers, task markers, quotes)
    uint8_t table = 0;          // part of a table row
    uint8_t border = 0;         // a table border cell
    uint8_t heading_level = 0;  // 0 for body text, 1 to 6 inside an ATX heading

    bool operator==(const SpanStyle&) const = default;
};

// A run of display text sharing one style.
struct StyleRun {
    uint64_t start = 0;  // first display byte
    uint64_t end = 0;    // one past the last display byte
    SpanStyle style;

    bool operator==(const StyleRun&) const = default;
};

// One task-list checkbox shown in place of "[ ]" or "[x]".
struct TaskBox {
    uint64_t source_char = 0;  // source char index of the character between the brackets
    bool checked = false;      // the checked flag the parser reported

    bool operator==(const TaskBox&) const = default;
};

// One entry of the display-to-source map.
struct CharMapEntry {
    uint64_t display_byte = 0;  // byte offset into StyledText::display
    uint64_t source_char = 0;   // source character index

    bool operator==(const CharMapEntry&) const = default;
};

// Row kind stored in StyledText::table_row for text that is no table row.
inline constexpr uint8_t kNotTableRow = 255;

struct StyledText {
    std::string display;                 // the display text (UTF-8)
    std::vector<StyleRun> runs;          // cover every display byte in order
    std::vector<CharMapEntry> char_map;  // display order; ends with (display size, end_char)
    std::vector<TaskBox> task_boxes;     // in source order
    std::vector<uint64_t> rule_offsets;  // display byte where each thematic-break line begins
    uint64_t start_char = 0;             // source char index of the input's first character
    uint64_t end_char = 0;               // start_char + characters of the input
    bool block_quote = false;            // some line of the input opened a block quote
    uint8_t table_row = kNotTableRow;    // table row kind 0-3, or kNotTableRow
};

// The source character shown at display byte d: that of the last map entry
// at or before d (of the first entry when d lies before it; start_char when
// the map is empty).
uint64_t source_char_at(const StyledText& styled, uint64_t d);

// Appends text in one style, merging with the last run when that has the same
// style and ends where the text begins. With a source index, first maps the
// text's first display byte to it.
void push_styled(StyledText& out, std::string_view text, const SpanStyle& style,
                 std::optional<uint64_t> source_char = std::nullopt);

}  // namespace tsry
