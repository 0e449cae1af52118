// Edit commands: undo and redo, selection, the clipboard, the word count.
#include "core/editing/editing.h"
#include "ui/commands/command_families.h"
#include "ui/editor/editor_navigation.h"
#include "ui/state/app.h"
#include "ui/state/clipboard_text.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

// Every line break of a pasted text ("\r\n", lone "\r", "\n") as the
// document's line ending.
std::string with_line_ending(std::string text, std::string_view ending) {
    // Most pastes already break lines as a "\n" note does: a large one is
    // not copied again.
    if (ending == "\n" && text.find('\r') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ending;
        } else if (ch == '\n') {
            out += ending;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string selected_text(const TextBuffer& buf) {
    return buf.text.slice_string(selection_start(buf), selection_end(buf));
}

// An edit by a command: the caret's horizontal aim starts afresh.
void edited(EditContext& e) {
    clear_goal_x(e.doc.view);
    document_edited(e);
}

}  // namespace

void cmd_undo(EditContext& e) {
    undo(e.doc.buffer);
    edited(e);
}

void cmd_redo(EditContext& e) {
    redo(e.doc.buffer);
    edited(e);
}

void cmd_select_all(EditContext& e) {
    e.doc.buffer.anchor = 0;
    e.doc.buffer.cursor = e.doc.buffer.text.len_chars();
}

void cmd_copy(EditContext& e, AppServices& services) {
    const TextBuffer& buf = e.doc.buffer;
    if (buf.cursor == buf.anchor) return;
    auto r = clipboard_set_text(services, selected_text(buf));
    if (!r) set_status(e.fx, r.error());
}

void cmd_cut(EditContext& e, AppServices& services) {
    TextBuffer& buf = e.doc.buffer;
    if (buf.cursor == buf.anchor) return;
    auto r = clipboard_set_text(services, selected_text(buf));
    if (!r) {
        set_status(e.fx, r.error());
        return;
    }
    insert_text(buf, std::string_view{});
    edited(e);
}

void cmd_paste(EditContext& e, AppServices& services) {
    auto r = clipboard_get_text(services);
    if (!r) {
        set_status(e.fx, r.error());
        return;
    }
    TextBuffer& buf = e.doc.buffer;
    insert_text(buf, std::string_view(with_line_ending(std::move(*r), buf.line_ending)));
    edited(e);
}

void cmd_word_count(EditContext& e) {
    const TextBuffer& buf = e.doc.buffer;
    bool selection = buf.cursor != buf.anchor;
    uint64_t start = selection ? selection_start(buf) : 0;
    uint64_t end = selection ? selection_end(buf) : buf.text.len_chars();
    size_t words = count_words(buf.text.slice(start, end));
    set_status(e.fx, std::to_string(words) + " words \u00b7 " + std::to_string(end - start) +
                         " characters" + (selection ? " selected" : ""));
}

}  // namespace tsry
