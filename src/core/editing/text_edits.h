// Character-level edits: typing, pasting, deleting, bracket and quote
// pairing, and wrapping the selection in a pair of texts. Each changes the
// buffer through one buffer_replace, so each is one undo step.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/buffer/rope.h"

namespace tsry {

struct TextBuffer;

// Replaces the selection with text (UTF-8); the caret ends after it. Used for
// paste (text already in the buffer's line ending), cut (empty text) and IME
// commits.
void insert_text(TextBuffer& buf, std::string_view text);
void insert_text(TextBuffer& buf, const Rope& text);

// Replaces [start, end) (chars) with text; the caret ends after it.
void replace_range(TextBuffer& buf, size_t start, size_t end, std::string_view text);

// Backspace (backward) or Delete: removes the selection, else one character,
// a CR LF pair counting as one. Nothing is recorded when nothing is removed.
void delete_char(TextBuffer& buf, bool backward);

// Typed text with pairing: "(", "[", "{" and the quotes " ' ` insert their
// closer with the caret between (or wrap a selection); typing a closer or
// quote just before the same character steps over it without an edit; an
// apostrophe after a letter or number is inserted alone.
void auto_pair(TextBuffer& buf, std::string_view typed);

// Surrounds the selection with before and after and keeps the old text
// selected between them (an empty selection leaves the caret between them).
void wrap_selection(TextBuffer& buf, std::string_view before, std::string_view after);

}  // namespace tsry
