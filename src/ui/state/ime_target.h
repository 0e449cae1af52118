// Where the input method's text goes: the focused field of an overlay, the
// active document (also behind the find bar when its field lacks the
// focus), or nowhere (a dialog or the settings page hides the document).
// Input sends the text there; painting draws the composition and places the
// candidate window there.
#pragma once

#include <cstdint>

namespace tsry {

struct ModalState;

enum class ImeTarget : uint8_t { Document, Field, Nowhere };
ImeTarget ime_target(const ModalState& modal);

}  // namespace tsry
