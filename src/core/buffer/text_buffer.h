// TextBuffer: the editable text of one document, with its selection, undo and
// redo history, line ending, last known disk text, and the revision and
// content-id counters behind dirty tracking and staleness checks.
//
// Every user change goes through buffer_replace, which records exactly one
// undo step; undo and redo replay steps through apply_edit. Loading appends
// without history (append_loaded_chunk); saving records what was written
// (mark_saved). Positions are character indices, lines are 0-based.
//
// Revisions and content ids: a replace sets content_id to the new revision;
// undo and redo restore the content id recorded in the step, so two states
// with the same content id hold the same text and undoing back to the saved
// text makes the buffer clean again.
//
// Revisions stay unique for the life of a document, also across buffer
// replacement: when a document replaces its buffer (reload, silent disk
// reload), it makes the new one with new_buffer(text, old.revision + 1)
// (see next_revision_base). A save result carries only the revision it saved,
// so an old save finishing after the replacement can then never match a
// content id of the new text and mark it clean by mistake.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffer/rope.h"

namespace tsry {

// One undo step.
struct EditRecord {
    Rope removed;                // the text the edit removed
    Rope inserted;               // the text the edit inserted
    uint64_t start = 0;          // character index where both begin
    uint64_t cursor_before = 0;  // selection before the edit (chars)
    uint64_t anchor_before = 0;
    uint64_t cursor_after = 0;    // selection after the edit (chars); editing operations may
    uint64_t anchor_after = 0;    // overwrite these in the newest record so redo restores them
    uint64_t content_before = 0;  // content_id before the edit
    uint64_t content_after = 0;   // content_id after the edit (the revision it produced)
};

struct TextBuffer {
    Rope text;                           // the document text; copy it for a snapshot
    std::string line_ending = "\n";      // "\n" or "\r\n": what Enter and pastes insert
    Rope saved_text;                     // text last loaded from or saved to disk
    std::vector<EditRecord> undo_stack;  // newest last; unbounded
    std::vector<EditRecord> redo_stack;  // newest last; emptied by buffer_replace
    uint64_t cursor = 0;                 // caret (chars), at most text.len_chars()
    uint64_t anchor = 0;                 // other end of the selection (chars)
    uint64_t revision = 0;               // +1 per replace, undo and redo (not for loaded pieces)
    uint64_t content_id = 0;             // names the current text state
    std::map<uint64_t, uint64_t> content_ids{{0, 0}};  // revision -> content_id at it
    uint64_t saved_revision = 0;                       // revision last passed to mark_saved
    uint64_t saved_content_id = 0;  // content id of the text last saved or loaded
    uint64_t changed_from = 0;      // first line touched by the last change
    uint64_t changed_to = 1;        // one past the last line touched by the last change
};

// "\r\n" if any of the first 8192 characters is a carriage return (a lone
// one too), else "\n". The returned view points to static storage.
std::string_view choose_line_ending(const Rope& text);

// A new buffer holding `text` as both text and saved text, with empty
// history. Revision, content id, saved revision and saved content id all
// start at first_revision (0 for a new document; next_revision_base(old)
// when a document replaces its buffer).
TextBuffer new_buffer(const Rope& text, uint64_t first_revision = 0);

// The first revision for a buffer that replaces `old` in the same document.
inline uint64_t next_revision_base(const TextBuffer& old) {
    return old.revision + 1;
}

// Replaces the characters [start, end) with `inserted` and records one undo
// step; the caret ends after the inserted text with no selection. Requires
// start <= end <= text.len_chars() (else an invariant failure).
void buffer_replace(TextBuffer& buf, uint64_t start, uint64_t end, const Rope& inserted);

// Reverts the newest undo step; false (and no change) when there is none.
bool undo(TextBuffer& buf);

// Re-applies the newest redo step; false (and no change) when there is none.
bool redo(TextBuffer& buf);

// The shared body of undo and redo: replaces remove_len characters at start
// with `insert`, sets the selection, the changed lines and revision + 1.
// Records nothing and leaves content ids to the caller.
void apply_edit(TextBuffer& buf, uint64_t start, uint64_t remove_len, const Rope& insert,
                uint64_t new_cursor, uint64_t new_anchor);

// Records that the snapshot taken at revision saved_rev, `written`, is now on
// disk.
void mark_saved(TextBuffer& buf, uint64_t saved_rev, const Rope& written);

// Appends one loaded piece to text and saved_text, without history.
void append_loaded_chunk(TextBuffer& buf, const Rope& chunk);

// Moves the caret one character (CR LF is one step) or one word; extend keeps
// the anchor; without extend a selection collapses to its end in the
// direction of motion.
void move_cursor(TextBuffer& buf, bool forward, bool extend, bool by_word);

// True when the text differs from what was last saved or loaded.
inline bool is_dirty(const TextBuffer& buf) {
    return buf.content_id != buf.saved_content_id;
}

// The selection as [start, end) character indices.
inline uint64_t selection_start(const TextBuffer& buf) {
    return buf.cursor < buf.anchor ? buf.cursor : buf.anchor;
}
inline uint64_t selection_end(const TextBuffer& buf) {
    return buf.cursor < buf.anchor ? buf.anchor : buf.cursor;
}

}  // namespace tsry
