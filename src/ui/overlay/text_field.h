// The overlay's one-line text field: typing, deleting, moving the caret and
// the clipboard keys. The focused text is the query, or the replacement
// while the replace field has the caret.
#pragma once

#include <string>
#include <string_view>

#include "ui/overlay/overlay.h"

namespace tsry {

struct App;

// The text the caret is in.
std::string& focused_text(Overlay& overlay);

// delete false: moves the caret one character (left when backward); delete
// true: removes one character before (backward) or after the caret.
void text_field_delete(Overlay& overlay, bool backward, bool del);

// Inserts typed, pasted or committed text at the caret, without control
// characters.
void text_field_insert(Overlay& overlay, std::string_view text);

// The clipboard keys of the field (Ctrl+A, C, X, V). A clipboard failure
// puts its text on the status line and changes nothing. True when the text
// changed (the rows then need a refresh).
enum class FieldClipboardKey : uint8_t { SelectAll, Copy, Cut, Paste };
bool text_field_clipboard(App& app, FieldClipboardKey key);

}  // namespace tsry
