// TextBuffer operations: the one replace, undo and redo through apply_edit,
// saves, loaded pieces and horizontal caret motion.
#include "core/buffer/text_buffer.h"

#include <algorithm>

#include "base/check.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace tsry {

namespace {

// How far into the text the line-ending choice looks (chars).
constexpr size_t kLineEndingProbe = 8192;

// The index just after the nearest whitespace character before `pos`, or 0.
// Reads the text leftwards in blocks, so a long word costs one pass.
uint64_t after_whitespace_before(const Rope& t, uint64_t pos) {
    // Each pass decodes up to 1024 characters ending at pos and walks them right to left, counting
    // idx down, so it returns the index just past the whitespace it meets: for "ab cd" and pos 5,
    // 'd' and 'c' bring idx to 3, then the space returns 3.
    constexpr uint64_t kBlock = 1024;  // chars
    while (pos > 0) {
        uint64_t from = pos > kBlock ? pos - kBlock : 0;
        std::string block = t.slice_string(from, pos);
        size_t end = block.size();
        uint64_t idx = pos;
        while (end > 0) {
            size_t start = end - 1;
            while (start > 0 && (static_cast<unsigned char>(block[start]) & 0xC0) == 0x80) --start;
            size_t off = start;
            if (is_white_space(utf8_decode(block, off))) return idx;
            --idx;
            end = start;
        }
        // Moves to the next block on the left; once from reaches 0 the loop ends and 0 is
        // returned.
        pos = from;
    }
    return 0;
}

}  // namespace

std::string_view choose_line_ending(const Rope& text) {
    size_t limit = std::min(text.len_chars(), kLineEndingProbe);
    if (limit == 0) return "\n";
    // A CR is one byte, so it is enough to search the bytes of the first
    // `limit` characters.
    size_t end_byte = text.char_to_byte(limit);
    bool found = false;
    text.for_each_chunk([&](const RopeChunk& c) {
        // Clips the chunk to bytes before end_byte: a 500-byte chunk at offset 8000 with end_byte
        // 8192 is searched only in its first 192 bytes.
        size_t n = std::min(c.text.size(), end_byte - c.byte_offset);
        if (c.text.substr(0, n).find('\r') != std::string_view::npos) found = true;
        // The walk goes on only while no CR has been found and this chunk ends before end_byte.
        return !found && c.byte_offset + c.text.size() < end_byte;
    });
    return found ? "\r\n" : "\n";
}

TextBuffer new_buffer(const Rope& text, uint64_t first_revision) {
    TextBuffer buf;
    buf.line_ending = std::string(choose_line_ending(text));
    buf.text = text;
    buf.saved_text = text;
    buf.revision = first_revision;
    buf.content_id = first_revision;
    // content_ids maps each revision to the content it shows; a fresh buffer starts at one
    // revision mapped to itself, equal to its saved revision, so it counts as unmodified.
    buf.content_ids = {{first_revision, first_revision}};
    buf.saved_revision = first_revision;
    buf.saved_content_id = first_revision;
    return buf;
}

void buffer_replace(TextBuffer& buf, uint64_t start, uint64_t end, const Rope& inserted) {
    TSRY_CHECK(start <= end && end <= buf.text.len_chars(),
               "buffer_replace: range outside the text");
    // One call finds the removed text and both lines (one descent for a
    // small edit inside a chunk, the common case while typing).
    RopeReplaced done = buf.text.replace_tracked(start, end, inserted);
    uint64_t caret = start + inserted.len_chars();
    EditRecord rec;
    rec.removed = std::move(done.removed);
    rec.inserted = inserted;
    rec.start = start;
    rec.cursor_before = buf.cursor;
    rec.anchor_before = buf.anchor;
    rec.cursor_after = caret;
    rec.anchor_after = caret;
    rec.content_before = buf.content_id;
    // The content id equals the revision set below, so each new edit gets content nobody else has.
    rec.content_after = buf.revision + 1;
    buf.cursor = caret;
    buf.anchor = caret;
    buf.changed_from = done.start_line;
    // changed_to is one past the last changed line, a half-open line range.
    buf.changed_to = done.end_line + 1;
    buf.undo_stack.push_back(std::move(rec));
    // A new edit drops any redo history, since its records no longer fit the text.
    buf.redo_stack.clear();
    buf.revision += 1;
    buf.content_id = buf.revision;
    buf.content_ids[buf.revision] = buf.revision;
}

// Replaces text and sets the selection and changed lines but touches neither the stacks nor
// content_id; undo and redo set those. Revision still rises, so after edit 5→6 and undo, revision
// 7 maps to content 5, matching a buffer saved at 5.
void apply_edit(TextBuffer& buf, uint64_t start, uint64_t remove_len, const Rope& insert,
                uint64_t new_cursor, uint64_t new_anchor) {
    uint64_t len = buf.text.len_chars();
    TSRY_CHECK(start <= len && remove_len <= len - start, "apply_edit: range outside the text");
    RopeReplaced done = buf.text.replace_tracked(start, start + remove_len, insert);
    uint64_t new_len = buf.text.len_chars();
    TSRY_CHECK(new_cursor <= new_len && new_anchor <= new_len,
               "apply_edit: selection outside the text");
    buf.cursor = new_cursor;
    buf.anchor = new_anchor;
    buf.changed_from = done.start_line;
    buf.changed_to = done.end_line + 1;
    buf.revision += 1;
}

bool undo(TextBuffer& buf) {
    if (buf.undo_stack.empty()) return false;
    EditRecord r = std::move(buf.undo_stack.back());
    buf.undo_stack.pop_back();
    // Removes what the edit inserted at its start and puts back what it removed, restoring the
    // selection held before it.
    apply_edit(buf, r.start, r.inserted.len_chars(), r.removed, r.cursor_before, r.anchor_before);
    buf.content_id = r.content_before;
    buf.content_ids[buf.revision] = buf.content_id;
    buf.redo_stack.push_back(std::move(r));
    return true;
}

bool redo(TextBuffer& buf) {
    if (buf.redo_stack.empty()) return false;
    EditRecord r = std::move(buf.redo_stack.back());
    buf.redo_stack.pop_back();
    // Replays the edit: removes the restored text and inserts its text again, with the caret after
    // it.
    apply_edit(buf, r.start, r.removed.len_chars(), r.inserted, r.cursor_after, r.anchor_after);
    buf.content_id = r.content_after;
    buf.content_ids[buf.revision] = buf.content_id;
    buf.undo_stack.push_back(std::move(r));
    return true;
}

void mark_saved(TextBuffer& buf, uint64_t saved_rev, const Rope& written) {
    buf.saved_revision = saved_rev;
    auto it = buf.content_ids.find(saved_rev);
    // A revision with no recorded content falls back to its own number as the content id.
    buf.saved_content_id = it != buf.content_ids.end() ? it->second : saved_rev;
    buf.saved_text = written;
}

void append_loaded_chunk(TextBuffer& buf, const Rope& chunk) {
    // Appending to both keeps the loaded text counting as saved.
    buf.saved_text.append(chunk);
    buf.text.append(chunk);
}

void move_cursor(TextBuffer& buf, bool forward, bool extend, bool by_word) {
    const Rope& t = buf.text;
    uint64_t len = t.len_chars();
    uint64_t target;
    // Without extend, an existing selection collapses to its edge in the direction of motion.
    if (!extend && buf.cursor != buf.anchor) {
        target = forward ? selection_end(buf) : selection_start(buf);
    } else if (forward) {
        target = std::min<uint64_t>(buf.cursor + 1, len);
        // A step that lands between CR and LF moves past the LF, so the pair acts as one
        // character.
        if (target > 0 && target < len && t.char_at(target - 1) == U'\r' &&
            t.char_at(target) == U'\n')
            target += 1;
        if (by_word) {
            // By word, goes on to the next whitespace or the end of the text.
            for (auto it = t.chars_from(target); !it.done() && !is_white_space(it.get()); it.next())
                target = it.pos() + 1;
        }
    } else {
        // From 0 or 1 one step back is 0, and there is no pair before it to check.
        if (buf.cursor < 2) {
            target = 0;
        } else {
            target = buf.cursor - 1;
            // Landing on the LF of a CR LF pair moves back before the CR.
            if (t.char_at(target) == U'\n' && t.char_at(target - 1) == U'\r') target -= 1;
        }
        if (by_word) target = after_whitespace_before(t, target);
    }
    buf.cursor = std::min(target, len);
    if (!extend) buf.anchor = buf.cursor;
}

}  // namespace tsry
