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
#include "ui/state/set_message.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

const std::string* named(const KeyEvent& e) {
    const auto* n = std::get_if<NamedKey>(&e.key);
    return n != nullptr ? &n->name : nullptr;
}

bool is_named(const KeyEvent& e, std::string_view name) {
    const std::string* n = named(e);
    return n != nullptr && *n == name;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "f" and a decimal number 0-255, a "+" allowed before the digits.
bool is_function_key_name(std::string_view name) {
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

bool capture_shortcut(App& app, const KeyEvent& e, const std::string& command_id) {
    if (is_named(e, "Escape")) {
        open_overlay(app, ov::KeyboardShortcuts{});
        return true;
    }
    std::string name(trim(app.input.last_key));
    if (name.empty()) return true;
    if (const std::string* n = named(e); n != nullptr && is_modifier_name(*n)) return true;
    uint32_t mods = app.input.modifiers;
    bool ctrl = mods & kModCtrl, shift = mods & kModShift, alt = mods & kModAlt;
    if (!is_function_key_name(name) && !ctrl && !alt) {
        set_message(app, "Include Ctrl or Alt (or use a function key) so typing isn't affected.");
        request_redraw(app);
        return true;
    }
    assign_shortcut(app, command_id, format_shortcut(Shortcut{name, ctrl, shift, alt}));
    request_redraw(app);
    return true;
}

// Ctrl with a letter in a text field: select all and the clipboard keys.
bool field_clipboard_key(App& app, const KeyEvent& e) {
    const auto* ch = std::get_if<CharacterKey>(&e.key);
    if (ch == nullptr) return false;
    std::string lower = ascii_lower(ch->chars);
    std::optional<FieldClipboardKey> key;
    if (lower == "a") key = FieldClipboardKey::SelectAll;
    if (lower == "c") key = FieldClipboardKey::Copy;
    if (lower == "x") key = FieldClipboardKey::Cut;
    if (lower == "v") key = FieldClipboardKey::Paste;
    if (!key) return false;
    if (text_field_clipboard(app, *key)) refresh_overlay(app);
    request_redraw(app);
    return true;
}

void unsaved_dialog_key(App& app, const KeyEvent& e) {
    std::string name = key_name(e);
    if (is_named(e, "Enter") || name == "s")
        dialog_button(app, DialogAction::Save);
    else if (name == "d")
        dialog_button(app, DialogAction::Discard);
}

void enter_key(App& app) {
    Overlay& o = *app.modal.overlay;
    uint32_t mods = app.input.modifiers;
    std::visit(
        overloaded{
            [&](const ov::FindInFile&) {
                overlay_move_selection(app, (mods & kModShift) ? -1 : 1);
            },
            [&](const ov::FindReplace&) {
                if ((mods & kModCtrl) || o.replace_focused)
                    replace_action(app, (mods & kModCtrl) != 0);
                else
                    overlay_move_selection(app, (mods & kModShift) ? -1 : 1);
            },
            // The dialog's confirm step, as its primary button.
            [&](const one_of<ov::GoToLine, ov::NewNote, ov::NewFolder, ov::RenameEntry,
                             ov::DeleteEntry> auto&) { dialog_button(app, DialogAction::Enter); },
            [&](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::HeadingLevel,
                             ov::SearchWorkspace, ov::OpenRecent, ov::SettingsPage,
                             ov::KeyboardShortcuts, ov::ChooseFont, ov::ChangeShortcut,
                             ov::UnsavedClose, ov::UnsavedExit, ov::UnsavedSwitch> auto&) {
                if (o.selected < o.items.size()) overlay_accept(app);
            },
        },
        o.kind);
}

void list_step(App& app, int delta) {
    Overlay& o = *app.modal.overlay;
    if (o.items.empty()) return;
    uint64_t last = o.items.size() - 1;
    uint64_t sel = std::min(o.selected, last);
    if (delta < 0 && sel > 0) --sel;
    if (delta > 0 && sel < last) ++sel;
    o.selected = sel;
    if (o.selected < o.top) o.top = o.selected;
    if (o.visible_rows > 0 && o.selected >= o.top + o.visible_rows)
        o.top = o.selected - o.visible_rows + 1;
    overlay_preview(app);
}

void other_named_key(App& app, const std::string& name, bool has_field) {
    Overlay& o = *app.modal.overlay;
    if (name == "Tab") {
        if (is_kind<ov::FindReplace>(o.kind)) {
            o.replace_focused = !o.replace_focused;
            o.cursor.reset();
        }
    } else if (name == "ArrowUp" || name == "ArrowDown") {
        list_step(app, name == "ArrowUp" ? -1 : 1);
    } else if (!has_field) {
        return;
    } else if (name == "ArrowLeft" || name == "ArrowRight") {
        text_field_move(o, name == "ArrowLeft" ? CaretSide::Before : CaretSide::After);
    } else if (name == "Home") {
        o.cursor = 0;
        o.select_all = false;
    } else if (name == "End") {
        o.cursor.reset();
        o.select_all = false;
    } else if (name == "Backspace" || name == "Delete") {
        text_field_delete(o, name == "Backspace" ? CaretSide::Before : CaretSide::After);
        refresh_overlay(app);
    }
}

}  // namespace

bool on_key(App& app, const KeyEvent& e) {
    if (!app.modal.overlay) return false;
    Overlay& o = *app.modal.overlay;
    if (is_find_kind(o.kind) && !o.has_focus) {
        if (!is_named(e, "Escape")) return false;
        close_overlay(app);
        return true;
    }
    if (const auto* capture = std::get_if<ov::ChangeShortcut>(&o.kind))
        return capture_shortcut(app, e, std::string(capture->command_id));

    uint32_t mods = app.input.modifiers;
    bool has_field = overlay_has_text_field(o.kind);
    if ((mods & kModCtrl) && has_field && field_clipboard_key(app, e)) return true;
    if (is_named(e, "Escape")) {
        close_overlay(app);
        return true;
    }
    if (is_unsaved_dialog(o.kind)) {
        unsaved_dialog_key(app, e);
    } else if (is_named(e, "Enter")) {
        enter_key(app);
    } else if (const std::string* name = named(e)) {
        other_named_key(app, *name, has_field);
    } else if (std::holds_alternative<CharacterKey>(e.key) && !(mods & (kModCtrl | kModAlt)) &&
               app.input.ime_preedit.empty() && has_field && e.text && !e.text->empty() &&
               printable_text(*e.text)) {
        text_field_insert(o, *e.text);
        refresh_overlay(app);
    }
    request_redraw(app);
    return true;
}

}  // namespace tsry
