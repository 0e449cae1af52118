// The three unsaved-changes dialogs (closing a tab, exiting, switching
// folders): their answers and the step that waits for the saves.
#pragma once

#include <cstdint>

#include "ui/state/overlay.h"

namespace tsry {

struct AppServices;
struct Effects;
struct ModalState;
struct ShellContext;
struct Tabs;

// The button the dialog was answered with.
enum class UnsavedAnswer : uint8_t { Save, Discard };

// "Don't save" (Discard) runs the dialog's step at once; "Save" saves the
// documents the step depends on and keeps the dialog open until the saves
// have made them clean. Untitled documents ask for their files one at a
// time, in id order, each with its tab shown.
void answer_unsaved_dialog(ShellContext& c, const OverlayKind& kind, UnsavedAnswer answer);

// After a save succeeded: runs the waiting step once none of its documents
// has unsaved changes. A step whose dialog is no longer open is abandoned.
void continue_after_save(ShellContext& c);

// After a save dialog of "Save all" closed with a file: asks for the next
// untitled document's file, if any is left.
void ask_next_untitled(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx);

}  // namespace tsry
