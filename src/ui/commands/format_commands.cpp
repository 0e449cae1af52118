// Format commands: wrapping the selection, line prefixes, links, code blocks
// and indentation.
#include "core/editing/editing.h"
#include "core/editing/line_block.h"
#include "ui/commands/command_families.h"
#include "ui/editor/editor_navigation.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

// Every format command runs its edit through here, which then resets the caret's horizontal aim
// and reports the edit.
template <class Edit>
void edit_document(EditContext& e, Edit&& edit) {
    edit(e.doc.buffer);
    clear_goal_x(e.doc.view);
    document_edited(e);
}

void wrap(EditContext& e, std::string_view before, std::string_view after) {
    edit_document(e, [&](TextBuffer& buf) { wrap_selection(buf, before, after); });
}

void prefix(EditContext& e, std::string_view text, LinePrefix kind) {
    edit_document(e, [&](TextBuffer& buf) { toggle_line_prefix(buf, text, kind); });
}

}  // namespace

void cmd_bold(EditContext& e) {
    wrap(e, "**", "**");
}

void cmd_italic(EditContext& e) {
    wrap(e, "*", "*");
}

void cmd_strike(EditContext& e) {
    wrap(e, "~~", "~~");
}

void cmd_inline_code(EditContext& e) {
    wrap(e, "`", "`");
}

void cmd_heading(EditContext& e, const CommandCall& call) {
    // call.level is the count of '#' characters: level 3 gives "### ".
    prefix(e, std::string(call.level, '#') + " ", LinePrefix::Heading);
}

void cmd_bullet(EditContext& e) {
    prefix(e, "- ", LinePrefix::List);
}

void cmd_numbered(EditContext& e) {
    // Numbered items always start at "1. " and toggle with the same List kind as bullets.
    prefix(e, "1. ", LinePrefix::List);
}

void cmd_code_block(EditContext& e) {
    edit_document(e, [](TextBuffer& buf) {
        // The fences use the buffer's own line ending, so each ``` sits on a line of its own
        // around the selection.
        std::string ending = buf.line_ending;
        wrap_selection(buf, "```" + ending, ending + "```");
    });
}

void cmd_link(EditContext& e) {
    edit_document(e, [](TextBuffer& buf) {
        bool had_selection = buf.cursor != buf.anchor;
        wrap_selection(buf, "[", "](https://)");
        // With no selection the caret is left where wrap_selection put it.
        if (!had_selection) return;
        // Select the "https://" placeholder, ready to be typed over.
        uint64_t caret = buf.cursor;
        buf.anchor = caret + 2;
        buf.cursor = caret + 10;
        record_final_selection(buf);
    });
}

void cmd_indent(EditContext& e) {
    edit_document(e, [](TextBuffer& buf) { indent_lines(buf, Shift::Indent); });
}

void cmd_outdent(EditContext& e) {
    edit_document(e, [](TextBuffer& buf) { indent_lines(buf, Shift::Outdent); });
}

}  // namespace tsry
