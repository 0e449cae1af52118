// label: frame
// The texts of the status bar and the find bar: the state word with its
// order of precedence, the caret's place, the focus-mode hint, and the find
// bar's count of matches.
#include <gtest/gtest.h>

#include <functional>

#include "frame_fixture.h"
#include "ui/paint/chrome.h"
#include "ui/paint/pane.h"

namespace tsry::frame_test {
namespace {

// Cases are listed in precedence order, and each starts from a fresh document and default
// settings. Loading and Saving must win even over a buffer that is dirty.
TEST_F(FrameTest, StateWordsFirstMatchWins) {
    struct Case {
        const char* what;
        std::function<void(Document&, Settings&)> make;
        std::string_view word;
    };
    // Inserting "x" at char 0 makes the buffer differ from what it started with; `named` gives the
    // document a path so it is no longer untitled.
    const auto dirty = [](Document& d) { buffer_replace(d.buffer, 0, 0, Rope::from_text("x")); };
    const auto named = [](Document& d) { d.path = "a.md"; };
    const Case cases[] = {
        {"clean", [](Document&, Settings&) {}, ""},
        {"loading wins over unsaved",
         [&](Document& d, Settings&) {
             dirty(d);
             d.file_state = FileState::Loading;
         },
         "Loading\u2026"},
        {"saving wins over unsaved",
         [&](Document& d, Settings&) {
             dirty(d);
             d.file_state = FileState::Saving;
         },
         "Saving\u2026"},
        {"untitled, even with autosave", [&](Document& d, Settings&) { dirty(d); },
         "Not saved yet \u00B7 File \u25B8 Save to choose a name"},
        {"named, autosave on",
         [&](Document& d, Settings&) {
             named(d);
             dirty(d);
         },
         "Unsaved \u00B7 autosaves shortly"},
        {"named, autosave held by an outside change",
         [&](Document& d, Settings&) {
             named(d);
             dirty(d);
             // A disk version different from the buffer, with `last_edit` reset, is what the
             // "autosave held" case needs to read "Unsaved changes" instead of "autosaves
             // shortly".
             d.disk_version = Rope::from_text("changed outside");
             d.last_edit = Instant{};
         },
         "Unsaved changes"},
        {"named, autosave off",
         [&](Document& d, Settings& s) {
             named(d);
             dirty(d);
             s.autosave = false;
         },
         "Unsaved changes"},
    };
    for (const Case& c : cases) {
        Document d = init_document(DocumentId{1});
        Settings s = default_settings();
        // Autosave must start on; otherwise the "autosave on" case proves nothing and the
        // "autosave off" case changes nothing.
        ASSERT_TRUE(s.autosave);
        c.make(d, s);
        // `state_word` reads settings through the app, so the case's settings are copied in before
        // the call.
        app().config.settings = s;
        EXPECT_EQ(state_word(app(), d), c.word) << c.what;
    }
}

TEST_F(FrameTest, CaretPlaceNamesLineColumnAndLineEnding) {
    struct Case {
        std::string_view text;
        uint64_t cursor;
        std::string_view place;
    };
    const Case cases[] = {
        {"", 0, "Ln 1, Col 1  \u00B7  LF"},
        {"ab\ncd\n", 5, "Ln 2, Col 3  \u00B7  LF"},
        {"ab\r\ncd", 6, "Ln 2, Col 3  \u00B7  CRLF"},
        {"\u00e9t\u00e9", 3, "Ln 1, Col 4  \u00B7  LF"},  // characters, not bytes
        {"ab", 99, "Ln 1, Col 3  \u00B7  LF"},            // clamped to the text
    };
    for (const Case& c : cases) {
        Document d = init_document(DocumentId{1});
        d.buffer = new_buffer(Rope::from_text(c.text));
        d.buffer.cursor = c.cursor;
        EXPECT_EQ(caret_place_text(d), c.place) << c.text;
    }
}

TEST_F(FrameTest, FocusModeShowsItsHintWhereTheStatusBarWas) {
    EXPECT_EQ(kFocusModeHint, "Esc exits focus mode");
    // The hint's box: 220 wide, 10 from the right edge, in the bottom 26.
    const auto ink = [&] {
        // Counts every pixel in the hint's box that differs from the dark background, x 1050 to
        // 1269 and y 774 to 795.
        int n = 0;
        for (uint32_t y = 800 - 26; y < 800 - 4; ++y)
            for (uint32_t x = 1280 - 230; x < 1280 - 10; ++x) n += px(x, y) != 0x211E1B;
        return n;
    };
    // Full screen is what turns focus mode on here.
    window().fullscreen = true;
    frame();
    EXPECT_GT(ink(), 200) << "no hint drawn in focus mode";
    window().fullscreen = false;
    frame();
    // Outside focus mode the status bar's buttons are there instead.
    EXPECT_EQ(px(1280 - 120, 800 - 14), 0x29241Fu);
}

// Nothing shows without a query or while searching. `selected` is 0-based and clamped to the last
// row, so 3 rows with 9 selected reads "3 of 3". At 500 rows the text switches to "500+ matches".
TEST(FindBarStatus, CountsMatchesUpTo500) {
    struct Case {
        const char* what;
        std::string query;
        bool searching;
        size_t rows;
        uint64_t selected;
        std::string status;
    };
    const Case cases[] = {
        {"no query", "", false, 3, 0, ""},
        {"still searching", "a", true, 3, 0, ""},
        {"nothing found", "a", false, 0, 0, "No results"},
        {"the selected match", "a", false, 3, 1, "2 of 3"},
        {"selection past the end", "a", false, 3, 9, "3 of 3"},
        {"just below the cap", "a", false, 499, 498, "499 of 499"},
        {"at the cap", "a", false, 500, 0, "500+ matches"},
    };
    for (const Case& c : cases) {
        Overlay o = fresh_overlay(ov::FindInFile{}, c.query);
        o.searching = c.searching;
        // Default entries are enough, because only their count is read.
        o.items.resize(c.rows);
        o.selected = c.selected;
        EXPECT_EQ(find_bar_status(o), c.status) << c.what;
    }
}

}  // namespace
}  // namespace tsry::frame_test
