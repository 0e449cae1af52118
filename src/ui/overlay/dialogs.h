// The confirm steps of the dialogs: go to line, and naming a new note, a new
// folder or an entry's new name.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/state/overlay.h"

namespace tsry {

struct Document;
struct Effects;
struct ModalState;
struct ShellContext;
struct Tabs;

// Goes to the 1-based line typed ("+12", " 7 "; 0 counts as 1, a number past
// the end goes to the last line) and closes the dialog; anything else keeps
// it open with "Enter a line number.".
void go_to_line(ModalState& modal, Tabs& tabs, Effects& fx, std::string_view text);

// Checks the name typed in a NewNote, NewFolder or RenameEntry dialog (a new
// note gets ".md" when it has no Markdown extension; "\" separates as "/"),
// then closes the dialog and runs the file operation. A refused name keeps
// the dialog open with the reason as its message.
void check_entry_name(ShellContext& c, const OverlayKind& kind, std::string_view text);

// Puts the caret at the start of a 0-based line (clamped to the last line)
// and makes that line the first one shown.
void show_line(Document& d, uint64_t line);

}  // namespace tsry
