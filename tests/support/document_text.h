// A document's text replaced as a finished load and its analysis leave it:
// a clean buffer at revision 0 with the selection placed (anchor: the caret
// unless given), the line index built from the text, the view laid out anew.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/buffer/text_buffer.h"
#include "core/markdown/markdown_index.h"
#include "ui/editor/editor_view.h"
#include "ui/state/document.h"

namespace tsry {

inline void set_text(Document& d, std::string_view text, uint64_t cursor = 0,
                     std::optional<uint64_t> anchor = std::nullopt) {
    d.buffer = new_buffer(Rope::from_text(text));
    d.buffer.cursor = cursor;
    d.buffer.anchor = anchor.value_or(cursor);
    d.markdown = MarkdownIndex{};
    update_line_index(d.markdown, d.buffer.text, 0, d.buffer.text.len_lines());
    d.view = EditorView{};
}

}  // namespace tsry
