// The editor keys of the active pane's document: Enter, caret motion with
// Shift extending the selection, paging, deleting and typing.
#include "base/unicode.h"
#include "core/editing/editing.h"
#include "ui/documents/documents.h"
#include "ui/editor/editor_navigation.h"
#include "ui/input/keys.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

// The end of the cursor's line: before whatever break ends it, never before
// the line's first character.
uint64_t line_end(const Rope& text, uint64_t cursor) {
    // Example: for a line "ab\n" starting at 0, end is 3 and the loop trims it to 2; a last line
    // with no break ends at len_chars. The loop trims repeatedly, so any run of break characters
    // ending the line is removed.
    size_t line = text.char_to_line(cursor);
    uint64_t start = text.line_to_char(line);
    uint64_t end = line + 1 < text.len_lines() ? text.line_to_char(line + 1) : text.len_chars();
    while (end > start && is_line_break(text.char_at(end - 1))) --end;
    return end;
}

// The anchor stays put when extending, so the selection runs from it to the new cursor. Clearing
// goal x makes the next vertical move start from the new column.
void place_caret(Document& doc, uint64_t cursor, bool extend) {
    doc.buffer.cursor = cursor;
    if (!extend) doc.buffer.anchor = cursor;
    clear_goal_x(doc.view);
    ensure_cursor_visible(doc.view, doc.buffer);
}

void edited(EditContext& e) {
    clear_goal_x(e.doc.view);
    document_typed(e);
}

// Names not matched below are ignored.
void named_key(EditContext& e, const InputState& input, const Settings& settings, Screen& screen,
               const std::string& name) {
    Document& doc = e.doc;
    uint32_t mods = input.modifiers;
    bool shift = mods & kModShift, ctrl = mods & kModCtrl;
    TextBuffer& buf = doc.buffer;
    if (name == "Enter") {
        continue_list(buf);
        edited(e);
    } else if (name == "ArrowUp" || name == "ArrowDown") {
        // The view lays out at the frame's scale; so does its motion.
        move_vertical(doc.view, buf, doc.markdown, editor_style(settings, screen.scale),
                      screen.font_system,
                      name == "ArrowUp" ? VerticalDirection::Up : VerticalDirection::Down, shift);
        // Goal x is not cleared here, so repeated up and down moves keep the column they started
        // from.
        ensure_cursor_visible(doc.view, buf);
    } else if (name == "ArrowLeft" || name == "ArrowRight") {
        move_cursor(buf, name == "ArrowRight", shift, ctrl);
        clear_goal_x(doc.view);
        ensure_cursor_visible(doc.view, buf);
    } else if (name == "Home") {
        // Ctrl goes to the start of the document; otherwise to the start of the cursor's line.
        place_caret(doc, ctrl ? 0 : buf.text.line_to_char(buf.text.char_to_line(buf.cursor)),
                    shift);
    } else if (name == "End") {
        place_caret(doc, ctrl ? buf.text.len_chars() : line_end(buf.text, buf.cursor), shift);
    } else if (name == "PageUp" || name == "PageDown") {
        scroll_by_lines(doc.view, buf, name == "PageUp" ? -18 : 18);
        // The cursor follows the view's layout_start after scrolling 18 lines, bounded by the
        // text's length.
        buf.cursor = std::min<uint64_t>(doc.view.layout_start, buf.text.len_chars());
        if (!shift) buf.anchor = buf.cursor;
        clear_goal_x(doc.view);
    } else if (name == "Backspace" || name == "Delete") {
        delete_char(buf, name == "Backspace");
        edited(e);
    }
}

}  // namespace

void editor_key(EditContext& e, const InputState& input, const Settings& settings, Screen& screen,
                const KeyEvent& event) {
    if (const auto* named = std::get_if<NamedKey>(&event.key)) {
        named_key(e, input, settings, screen, named->name);
        return;
    }
    uint32_t mods = input.modifiers;
    // Typing is dropped under Ctrl or Alt, during an input method composition, or when the key
    // carries no printable text.
    if (!std::holds_alternative<CharacterKey>(event.key) || (mods & (kModCtrl | kModAlt)) ||
        !input.ime_preedit.empty() || !event.text || event.text->empty() ||
        !printable_text(*event.text))
        return;
    auto_pair(e.doc.buffer, *event.text);
    edited(e);
}

}  // namespace tsry
