// Keys while an overlay is open: the find bar, the shortcut capture, the
// dialogs and the palettes. A modal overlay takes every key.
#include <charconv>

#include "base/ascii.h"
#include "base/overloaded.h"
#include "base/utf8.h"
#include "core/config/shortcut.h"
#include "ui/input/keys.h"
#include "ui/overlay/overlay_accept.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/replace.h"
#include "ui/overlay/text_field.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/set_message.h"
#include "ui/state/shell_context.h"

namespace tsry {
namespace {

// The pointer refers into e and is null for a character key. It stays valid only while e lives.
const std::string* named(const KeyEvent& e) {
    const auto* n = std::get_if<NamedKey>(&e.key);
    return n != nullptr ? &n->name : nullptr;
}

bool is_named(const KeyEvent& e, std::string_view name) {
    const std::string* n = named(e);
    return n != nullptr && *n == name;
}

// Strips only spaces and tabs from both ends. An all-blank string becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "f" and a decimal number 0-255, a "+" allowed before the digits.
bool is_function_key_name(std::string_view name) {
    // Examples: "f12" and "f+7" pass. "f", "f+", "f256", "f12a" and "F5" fail. An out-of-range
    // number fails through from_chars's error code.
    if (name.size() < 2 || name[0] != 'f') return false;
    std::string_view digits = name.substr(1);
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc{} && end == digits.data() + digits.size() && value <= 255;
}

bool is_modifier_name(std::string_view name) {
    return name == "Alt" || name == "AltGraph" || name == "Control" || name == "Shift" ||
           name == "Meta" || name == "Super";
}

// Every key is swallowed while capturing, so the result is always true. Escape goes back to the
// shortcut list instead of closing.
bool capture_shortcut(ShellContext& c, const InputState& input, const KeyEvent& e,
                      const std::string& command_id) {
    if (is_named(e, "Escape")) {
        open_overlay(c, ov::KeyboardShortcuts{});
        return true;
    }
    // The name comes from input.last_key, not from the event. A blank name swallows the key and
    // assigns nothing.
    std::string name(trim(input.last_key));
    if (name.empty()) return true;
    // A bare modifier press waits for the key that follows it.
    if (const std::string* n = named(e); n != nullptr && is_modifier_name(*n)) return true;
    uint32_t mods = input.modifiers;
    // Only Ctrl, Shift and Alt enter the shortcut. Other modifier bits are not recorded.
    bool ctrl = mods & kModCtrl, shift = mods & kModShift, alt = mods & kModAlt;
    // Without Ctrl or Alt only a function key is taken. Shift+K is refused with a status message,
    // while Shift+f5 or Ctrl+K is assigned.
    if (!is_function_key_name(name) && !ctrl && !alt) {
        set_message(c.modal, c.fx,
                    "Include Ctrl or Alt (or use a function key) so typing isn't affected.");
        c.fx.redraw = true;
        return true;
    }
    assign_shortcut(c, command_id, format_shortcut(Shortcut{name, ctrl, shift, alt}));
    c.fx.redraw = true;
    return true;
}

// Ctrl with a letter in a text field: select all and the clipboard keys.
bool field_clipboard_key(ShellContext& c, const KeyEvent& e) {
    // Letters compare case-insensitively, so Ctrl+Shift+V pastes like Ctrl+V. Any other key
    // returns false and falls through to the rest of on_key.
    const auto* ch = std::get_if<CharacterKey>(&e.key);
    if (ch == nullptr) return false;
    std::string lower = ascii_lower(ch->chars);
    std::optional<FieldClipboardKey> key;
    if (lower == "a") key = FieldClipboardKey::SelectAll;
    if (lower == "c") key = FieldClipboardKey::Copy;
    if (lower == "x") key = FieldClipboardKey::Cut;
    if (lower == "v") key = FieldClipboardKey::Paste;
    if (!key) return false;
    // The overlay is refreshed only when text_field_clipboard reports true. The repaint happens
    // either way.
    if (text_field_clipboard(c.modal, c.services, c.fx, *key)) refresh_overlay(c);
    c.fx.redraw = true;
    return true;
}

// Enter or s saves and d discards. Any other key does nothing but is still consumed by on_key.
void unsaved_dialog_key(ShellContext& c, const KeyEvent& e) {
    std::string name = key_name(e);
    if (is_named(e, "Enter") || name == "s")
        dialog_button(c, DialogAction::Save);
    else if (name == "d")
        dialog_button(c, DialogAction::Discard);
}

// Shift reverses the step direction. In find and replace, Ctrl+Enter replaces every match. Enter
// with the replace field focused replaces the selected one. Otherwise Enter steps to the next or
// previous match.
void enter_key(ShellContext& c, uint32_t mods) {
    Overlay& o = *c.modal.overlay;
    const int32_t step = (mods & kModShift) ? -1 : 1;
    std::visit(
        overloaded{
            [&](const ov::FindInFile&) { overlay_move_selection(c.modal, c.tabs, c.fx, step); },
            [&](const ov::FindReplace&) {
                if ((mods & kModCtrl) || o.replace_focused)
                    replace_action(c,
                                   (mods & kModCtrl) ? ReplaceScope::All : ReplaceScope::Selected);
                else
                    overlay_move_selection(c.modal, c.tabs, c.fx, step);
            },
            // The dialog's confirm step, as its primary button.
            [&](const one_of<ov::GoToLine, ov::NewNote, ov::NewFolder, ov::RenameEntry,
                             ov::DeleteEntry> auto&) { dialog_button(c, DialogAction::Enter); },
            [&](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::HeadingLevel,
                             ov::SearchWorkspace, ov::OpenRecent, ov::SettingsPage,
                             ov::KeyboardShortcuts, ov::ChooseFont, ov::ChangeShortcut,
                             ov::UnsavedClose, ov::UnsavedExit, ov::UnsavedSwitch> auto&) {
                // List overlays accept only when the selection names an existing row. Enter on an
                // empty list does nothing.
                if (o.selected < o.items.size()) overlay_accept(c);
            },
        },
        o.kind);
}

// The selection is first clamped into the list, then moved one row without wrapping. The top row
// is adjusted to keep it visible. With 5 visible rows and top 0, moving to row 5 makes top 1.
void list_step(ModalState& modal, Tabs& tabs, Effects& fx, int delta) {
    Overlay& o = *modal.overlay;
    // An empty list moves nothing and runs no preview.
    if (o.items.empty()) return;
    uint64_t last = o.items.size() - 1;
    uint64_t sel = std::min(o.selected, last);
    if (delta < 0 && sel > 0) --sel;
    if (delta > 0 && sel < last) ++sel;
    o.selected = sel;
    if (o.selected < o.top) o.top = o.selected;
    if (o.visible_rows > 0 && o.selected >= o.top + o.visible_rows)
        o.top = o.selected - o.visible_rows + 1;
    overlay_preview(modal, tabs, fx);
}

void other_named_key(ShellContext& c, const std::string& name, bool has_field) {
    Overlay& o = *c.modal.overlay;
    // Tab switches between the find and replace fields only in find and replace. It resets the
    // caret, the state End also leaves.
    if (name == "Tab") {
        if (is_kind<ov::FindReplace>(o.kind)) {
            o.replace_focused = !o.replace_focused;
            o.cursor.reset();
        }
    } else if (name == "ArrowUp" || name == "ArrowDown") {
        list_step(c.modal, c.tabs, c.fx, name == "ArrowUp" ? -1 : 1);
    } else if (!has_field) {
        return;
    } else if (name == "ArrowLeft" || name == "ArrowRight") {
        text_field_move(o, name == "ArrowLeft" ? CaretSide::Before : CaretSide::After);
    } else if (name == "Home") {
        // Home and End both clear select_all, so a following insert does not replace the whole
        // field.
        o.cursor = 0;
        o.select_all = false;
    } else if (name == "End") {
        o.cursor.reset();
        o.select_all = false;
    } else if (name == "Backspace" || name == "Delete") {
        // Deleting changes the field text, so the overlay's list or matches are refreshed.
        text_field_delete(o, name == "Backspace" ? CaretSide::Before : CaretSide::After);
        refresh_overlay(c);
    }
}

}  // namespace

// Returns false only when no overlay is open, or when the find bar lacks the focus and the key is
// not Escape. The editor then handles the key.
bool on_key(ShellContext& c, const InputState& input, const KeyEvent& e) {
    if (!c.modal.overlay) return false;
    Overlay& o = *c.modal.overlay;
    if (is_find_kind(o.kind) && !o.has_focus) {
        if (!is_named(e, "Escape")) return false;
        close_overlay(c.modal, c.fx);
        return true;
    }
    // Shortcut capture runs before Escape and the clipboard keys, so it can take any key.
    if (const auto* capture = std::get_if<ov::ChangeShortcut>(&o.kind))
        return capture_shortcut(c, input, e, std::string(capture->command_id));

    uint32_t mods = input.modifiers;
    bool has_field = overlay_has_text_field(o.kind);
    // Clipboard keys in a field come before Escape and every other check.
    if ((mods & kModCtrl) && has_field && field_clipboard_key(c, e)) return true;
    if (is_named(e, "Escape")) {
        close_overlay(c.modal, c.fx);
        return true;
    }
    // The unsaved-changes dialogs take only their own letters and Enter. Escape has already closed
    // them above.
    if (is_unsaved_dialog(o.kind)) {
        unsaved_dialog_key(c, e);
    } else if (is_named(e, "Enter")) {
        enter_key(c, mods);
    } else if (const std::string* name = named(e)) {
        other_named_key(c, *name, has_field);
    } else if (std::holds_alternative<CharacterKey>(e.key) && !(mods & (kModCtrl | kModAlt)) &&
               input.ime_preedit.empty() && has_field && e.text && !e.text->empty() &&
               printable_text(*e.text)) {
        text_field_insert(o, *e.text);
        refresh_overlay(c);
    }
    // Every key that gets this far is consumed and repaints, even one with no effect.
    c.fx.redraw = true;
    return true;
}

}  // namespace tsry
