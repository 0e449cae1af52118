// The Markdown parser seen as a flat list of events with byte ranges. md4c
// reports block and span boundaries without offsets and some texts (breaks,
// NUL replacements, verbatim newlines) from static strings, so this adapter
// derives the source range of every event the display styling reads.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tsry {

enum class MdEventKind : uint8_t {
    HeadingStart,  // level set
    HeadingEnd,
    QuoteStart,
    QuoteEnd,
    EmphasisStart,
    EmphasisEnd,
    StrongStart,
    StrongEnd,
    StrikeStart,
    StrikeEnd,
    LinkStart,
    LinkEnd,
    Text,           // plain text, entities, HTML (inline or block), NUL, code-block text
    InlineCode,     // range includes both backtick runs
    Break,          // soft or hard line break (a CR inside the line)
    ThematicBreak,  // no range
    TaskMarker,     // range is "[ ]" or "[x]"; checked set
};

struct MdEvent {
    MdEventKind kind;
    uint64_t start = 0;    // first byte of the range in the parsed text
    uint64_t end = 0;      // one past its last byte
    uint8_t level = 0;     // heading level, 1 to 6
    bool checked = false;  // task marker is checked
};

// Parses text as one CommonMark document with the strikethrough and task-list
// extensions and replaces out with its events, in source order.
void parse_md_events(std::string_view text, std::vector<MdEvent>& out);

}  // namespace tsry
