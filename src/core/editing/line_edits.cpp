// Line-wise edits.
#include "core/editing/line_edits.h"

#include <algorithm>

#include "core/buffer/text_buffer.h"
#include "core/editing/line_block.h"

namespace tsry {

namespace {

constexpr std::string_view kIndent = "    ";

// Replaces the selected block of whole lines by f applied to each line (line
// break included), as one edit; returns the block's start and new end.
template <class F>
CharRange transform_block(TextBuffer& buf, F&& f) {
    CharRange block = line_block(buf.text, selection_range(buf));
    std::string old_text = buf.text.slice_string(block.start, block.end);
    std::string new_text;
    // About one eighth extra room for added prefixes; only a size hint.
    new_text.reserve(old_text.size() + old_text.size() / 8);
    for (std::string_view line : split_keeping_breaks(old_text)) {
        f(line, new_text);
    }
    Rope inserted = Rope::from_text(new_text);
    buffer_replace(buf, block.start, block.end, inserted);
    // The new end comes from inserted's character count, since new_text's byte length differs from
    // its length in chars for non-ASCII text.
    return {block.start, block.start + inserted.len_chars()};
}

}  // namespace

std::string shift_line(Shift shift, std::string_view line) {
    if (shift == Shift::Indent) {
        std::string out(kIndent);
        out += line;
        return out;
    }
    // A leading tab alone is removed; spaces after it stay, so "\t  x" becomes "  x".
    if (line.starts_with('\t')) {
        return std::string(line.substr(1));
    }
    size_t spaces = 0;
    // At most four spaces go: six spaces before "x" leave two, and "  x" becomes "x".
    while (spaces < kIndent.size() && spaces < line.size() && line[spaces] == ' ') {
        spaces += 1;
    }
    return std::string(line.substr(spaces));
}

void indent_lines(TextBuffer& buf, Shift shift) {
    if (buf.cursor != buf.anchor) {
        CharRange block = transform_block(
            buf, [&](std::string_view line, std::string& out) { out += shift_line(shift, line); });
        // Anchor at the block start and cursor at its end select the whole new block;
        // record_final_selection must come after, so that redo restores this selection.
        buf.anchor = block.start;
        buf.cursor = block.end;
        record_final_selection(buf);
        return;
    }
    const Rope& text = buf.text;
    size_t caret = buf.cursor;
    size_t s = text.line_to_char(text.char_to_line(caret));
    if (shift == Shift::Indent) {
        buffer_replace(buf, s, s, Rope::from_text(kIndent));
        // The caret moves four characters right with its text; the clamp keeps it within the text.
        buf.cursor = std::min<size_t>(caret + kIndent.size(), buf.text.len_chars());
    } else {
        size_t removed = 0;
        // Only the first four characters of the line are inspected, and a tab counts only as the
        // very first one.
        size_t look = std::min(s + kIndent.size(), text.len_chars());
        if (s < look && text.char_at(s) == U'\t') {
            removed = 1;
        } else {
            while (s + removed < look && text.char_at(s + removed) == U' ') {
                removed += 1;
            }
        }
        buffer_replace(buf, s, s + removed, Rope());
        // A caret inside the removed indentation lands at the line start: with "  ab" and the
        // caret one char into it, removed is 2, caret - 2 falls before s, and max brings it back
        // to s.
        size_t back = caret >= removed ? caret - removed : 0;
        buf.cursor = std::min<size_t>(std::max(back, s), buf.text.len_chars());
    }
    buf.anchor = buf.cursor;
    record_final_selection(buf);
}

void toggle_line_prefix(TextBuffer& buf, std::string_view prefix, LinePrefix mode) {
    const bool heading = mode == LinePrefix::Heading;
    if (buf.cursor != buf.anchor) {
        transform_block(buf, [&](std::string_view line, std::string& out) {
            // Heading mode drops every leading '#' and the spaces after them before adding the
            // prefix: with "# ", "### a" becomes "# a" and "a" becomes "# a".
            if (heading) {
                size_t i = 0;
                while (i < line.size() && line[i] == '#') {
                    i += 1;
                }
                while (i < line.size() && line[i] == ' ') {
                    i += 1;
                }
                out += prefix;
                out += line.substr(i);
            } else if (line.starts_with(prefix)) {
                out += line.substr(prefix.size());
            } else {
                out += prefix;
                out += line;
            }
        });
        return;  // the caret ends after the block, as the replace leaves it
    }
    const Rope& text = buf.text;
    size_t s = text.line_to_char(text.char_to_line(buf.cursor));
    // The first eight characters of the line, plus one so that the character
    // after eight hashes can be seen.
    std::string head = text.slice_string(s, std::min<size_t>(s + 9, text.len_chars()));
    Rope replacement = Rope::from_text(prefix);
    if (heading) {
        size_t n = 0;
        // At most eight hashes and one following space are replaced: with "# ", "### Title" has
        // its first four characters replaced and becomes "# Title".
        while (n < 8 && n < head.size() && head[n] == '#') {
            n += 1;
        }
        if (n < head.size() && head[n] == ' ') {
            n += 1;
        }
        buffer_replace(buf, s, s + n, replacement);
    } else if (std::string_view(head).substr(0, 8).starts_with(prefix)) {
        // The removed length is the prefix's length in characters, which the check above found at
        // the line start.
        buffer_replace(buf, s, s + replacement.len_chars(), Rope());
    } else {
        buffer_replace(buf, s, s, replacement);
    }
}

}  // namespace tsry
