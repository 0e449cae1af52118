// Format commands: wrapping the selection, line prefixes, links, code blocks
// and indentation.
#include "core/editing/editing.h"
#include "core/editing/line_block.h"
#include "ui/commands/command_families.h"
#include "ui/commands/commands.h"
#include "ui/documents/document_edited.h"
#include "ui/editor/editor_navigation.h"
#include "ui/state/app.h"

namespace tsry {
namespace {

template <class Edit>
void edit_document(App& app, const CommandCall& call, Edit&& edit) {
    Document* doc = call_document(app, call);
    if (doc == nullptr) return;
    edit(doc->buffer);
    clear_goal_x(doc->view);
    document_edited(app, doc->id);
}

void wrap(App& app, const CommandCall& call, std::string_view before, std::string_view after) {
    edit_document(app, call, [&](TextBuffer& buf) { wrap_selection(buf, before, after); });
}

void prefix(App& app, const CommandCall& call, std::string_view text, bool heading) {
    edit_document(app, call, [&](TextBuffer& buf) { toggle_line_prefix(buf, text, heading); });
}

}  // namespace

void cmd_bold(App& app, const CommandCall& call) {
    wrap(app, call, "**", "**");
}

void cmd_italic(App& app, const CommandCall& call) {
    wrap(app, call, "*", "*");
}

void cmd_strike(App& app, const CommandCall& call) {
    wrap(app, call, "~~", "~~");
}

void cmd_inline_code(App& app, const CommandCall& call) {
    wrap(app, call, "`", "`");
}

void cmd_heading(App& app, const CommandCall& call) {
    prefix(app, call, std::string(call.level, '#') + " ", true);
}

void cmd_bullet(App& app, const CommandCall& call) {
    prefix(app, call, "- ", false);
}

void cmd_numbered(App& app, const CommandCall& call) {
    prefix(app, call, "1. ", false);
}

void cmd_code_block(App& app, const CommandCall& call) {
    edit_document(app, call, [](TextBuffer& buf) {
        std::string ending = buf.line_ending;
        wrap_selection(buf, "```" + ending, ending + "```");
    });
}

void cmd_link(App& app, const CommandCall& call) {
    edit_document(app, call, [](TextBuffer& buf) {
        bool had_selection = buf.cursor != buf.anchor;
        wrap_selection(buf, "[", "](https://)");
        if (!had_selection) return;
        // Select the "https://" placeholder, ready to be typed over.
        uint64_t caret = buf.cursor;
        buf.anchor = caret + 2;
        buf.cursor = caret + 10;
        record_final_selection(buf);
    });
}

void cmd_indent(App& app, const CommandCall& call) {
    edit_document(app, call, [](TextBuffer& buf) { indent_lines(buf, false); });
}

void cmd_outdent(App& app, const CommandCall& call) {
    edit_document(app, call, [](TextBuffer& buf) { indent_lines(buf, true); });
}

}  // namespace tsry
