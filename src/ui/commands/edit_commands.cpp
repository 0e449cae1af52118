// Edit commands: undo and redo, selection, the clipboard, the word count.
#include "core/editing/editing.h"
#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/documents/document_edited.h"
#include "ui/editor/editor_navigation.h"
#include "ui/state/app.h"
#include "ui/state/clipboard_text.h"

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
void edited(App& app, Document& doc) {
    clear_goal_x(doc.view);
    document_edited(app, doc.id);
}

}  // namespace

void cmd_undo(App& app, const CommandCall& call) {
    if (Document* doc = call_document(app, call)) {
        undo(doc->buffer);
        edited(app, *doc);
    }
}

void cmd_redo(App& app, const CommandCall& call) {
    if (Document* doc = call_document(app, call)) {
        redo(doc->buffer);
        edited(app, *doc);
    }
}

void cmd_select_all(App& app, const CommandCall& call) {
    if (Document* doc = call_document(app, call)) {
        doc->buffer.anchor = 0;
        doc->buffer.cursor = doc->buffer.text.len_chars();
    }
}

void cmd_copy(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr || doc->buffer.cursor == doc->buffer.anchor) return;
    auto r = clipboard_set_text(app, selected_text(doc->buffer));
    if (!r) app.status = r.error();
}

void cmd_cut(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr || doc->buffer.cursor == doc->buffer.anchor) return;
    auto r = clipboard_set_text(app, selected_text(doc->buffer));
    if (!r) {
        app.status = r.error();
        return;
    }
    insert_text(doc->buffer, std::string_view{});
    edited(app, *doc);
}

void cmd_paste(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr) return;
    auto r = clipboard_get_text(app);
    if (!r) {
        app.status = r.error();
        return;
    }
    insert_text(doc->buffer,
                std::string_view(with_line_ending(std::move(*r), doc->buffer.line_ending)));
    edited(app, *doc);
}

void cmd_word_count(App& app, const CommandCall& call) {
    Document* doc = call_document(app, call);
    if (doc == nullptr) return;
    const TextBuffer& buf = doc->buffer;
    bool selection = buf.cursor != buf.anchor;
    uint64_t start = selection ? selection_start(buf) : 0;
    uint64_t end = selection ? selection_end(buf) : buf.text.len_chars();
    size_t words = count_words(buf.text.slice(start, end));
    app.status = std::to_string(words) + " words \u00b7 " + std::to_string(end - start) +
                 " characters" + (selection ? " selected" : "");
}

}  // namespace tsry
