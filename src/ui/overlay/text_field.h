// The overlay's one-line text field: typing, deleting, moving the caret and
// the clipboard keys. The focused text is the query, or the replacement
// while the replace field has the caret.
#pragma once

#include <string>
#include <string_view>

#include "ui/state/overlay.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ModalState;

// The text the caret is in.
std::string& focused_text(Overlay& overlay);

// Which side of the caret a step goes to.
enum class CaretSide : uint8_t { Before, After };

// Moves the caret one character.
void text_field_move(Overlay& overlay, CaretSide side);
// Removes one character beside the caret (all the text when it is selected).
void text_field_delete(Overlay& overlay, CaretSide side);

// Inserts typed, pasted or committed text at the caret, without control
// characters.
void text_field_insert(Overlay& overlay, std::string_view text);

// The clipboard keys of the field (Ctrl+A, C, X, V). A clipboard failure
// puts its text on the status line and changes nothing. True when the text
// changed (the rows then need a refresh).
enum class FieldClipboardKey : uint8_t { SelectAll, Copy, Cut, Paste };
bool text_field_clipboard(ModalState& modal, AppServices& services, Effects& fx,
                          FieldClipboardKey key);

}  // namespace tsry
