// Shared setup of the editor view tests: the fixed font files of tests/support,
// a document (buffer + line index) and its view.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/buffer/text_buffer.h"
#include "core/config/settings.h"
#include "core/markdown/markdown_index.h"
#include "render/text/font_system.h"
#include "support/fixed_fonts.h"
#include "ui/editor/editor_navigation.h"
#include "ui/editor/editor_view.h"

namespace tsry::editor_test {

// Keeps a buffer and its Markdown line index side by side; the index has to follow every change to
// the buffer, which is why the tests build and edit documents only through make_doc and edit.
struct Doc {
    TextBuffer buf;
    MarkdownIndex index;
};

inline Doc make_doc(std::string_view text) {
    Doc d{new_buffer(Rope::from_text(text)), {}};
    update_line_index(d.index, d.buf.text, 0, d.buf.text.len_lines());
    return d;
}

// Replacing first and indexing second is required: the changed range handed to update_line_index
// is the one buffer_replace leaves in changed_from and changed_to, so only those lines are indexed
// again.
inline void edit(Doc& d, uint64_t start, uint64_t end, std::string_view inserted) {
    buffer_replace(d.buf, start, end, Rope::from_text(inserted));
    update_line_index(d.index, d.buf.text, d.buf.changed_from, d.buf.changed_to);
}

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        // The font system comes from the fixed test faces, so widths and line heights are the same
        // on every machine running the suite.
        fonts = fonts_for_tests::test_font_system();
        settings = default_settings();
    }

    void lay(Doc& d) { layout_visible_lines(view, d.buf, d.index, style(), fonts, rect); }
    EditorStyle style() const { return editor_style(settings, 1.0f); }
    // One line's height as the tests expect it, 1.65 times the font size; at a font size of 20
    // this is 33, the line height span_attrs gives below.
    float lh() const { return 1.65f * settings.font_size; }
    // The cursor and anchor are set together, so no selection is left, and the remembered goal x
    // is cleared, so the next layout does not carry a column from an earlier caret.
    void set_caret(Doc& d, uint64_t p) {
        d.buf.cursor = d.buf.anchor = p;
        clear_goal_x(view);
    }

    FontSystem fonts;
    Settings settings;
    EditorView view;
    // Text area at (20, 40), 600 wide and 400 high; tests that change w or h do so before laying
    // out.
    Rect rect{20, 40, 600, 400};
};

}  // namespace tsry::editor_test
