// label: documents
// The overlay's one-line field: typing, deleting and moving the caret by
// code points, the all-selected state, and the clipboard keys.
#include "ui/overlay/text_field.h"

#include <gtest/gtest.h>

#include "support/entry.h"
#include "support/shell_harness.h"

namespace tsry {
namespace {

// Each Op maps to one text-field call in the switch below; the last four go through
// text_field_clipboard.
enum class Op { Type, Backspace, Delete, Left, Right, SelectAll, Copy, Cut, Paste };

TEST(TextField, EditsCaretAndClipboardKeys) {
    using Caret = std::optional<uint64_t>;
    // An empty caret means the end of the text: moving or typing onto the end stores nullopt
    // rather than the length, as "right onto the end" shows.
    const Caret end;  // the caret at the end of the text
    const std::string clip = "x\ny";
    const std::string refused = "Clipboard unavailable";
    // é is two bytes, 😀 (U+1F600) four; U+0085 is a control character too.
    const std::string controls = "a\tb\nc\r\x7f\u0085d";
    struct Case {
        const char* name;
        std::string text;
        Caret cursor;
        bool select_all;
        Op op;
        std::string typed;                   // Type: the text typed
        std::optional<std::string> failure;  // the clipboard fails with this
        std::string want;
        Caret want_cursor;
        bool want_select_all;
        std::string want_clipboard;
    };
    // The caret counts code points: in "é😀" a caret of 1 sits after é, so typing x gives "éx😀"
    // with the caret at 2, and backspace at 2 in "aéb" removes é. A caret past the text is
    // clamped: 9 in "ab" types at the end, and 7 moves left to 1. With select_all set, typing,
    // backspace and delete replace the whole text, while left drops the selection and leaves the
    // caret one before the end, 3 in "seed". Pasting "x\ny" drops the line break.
    const Case cases[] = {
        {"type at the end", "ab", end, false, Op::Type, "c", {}, "abc", end, false, clip},
        {"type inside", "ab", 1, false, Op::Type, "x", {}, "axb", 2, false, clip},
        {"type over a seed", "seed", end, true, Op::Type, "n", {}, "n", end, false, clip},
        {"controls dropped", "", end, false, Op::Type, controls, {}, "abcd", end, false, clip},
        {"type after é", "é😀", 1, false, Op::Type, "x", {}, "éx😀", 2, false, clip},
        {"caret past the text", "ab", 9, false, Op::Type, "c", {}, "abc", end, false, clip},
        {"backspace 😀", "ab😀", end, false, Op::Backspace, "", {}, "ab", end, false, clip},
        {"backspace é", "aéb", 2, false, Op::Backspace, "", {}, "ab", 1, false, clip},
        {"backspace at 0", "ab", 0, false, Op::Backspace, "", {}, "ab", 0, false, clip},
        {"delete at the end", "ab", end, false, Op::Delete, "", {}, "ab", end, false, clip},
        {"delete 😀", "a😀b", 1, false, Op::Delete, "", {}, "ab", 1, false, clip},
        {"backspace a seed", "seed", end, true, Op::Backspace, "", {}, "", end, false, clip},
        {"delete a seed", "seed", 2, true, Op::Delete, "", {}, "", end, false, clip},
        {"left on a seed", "seed", end, true, Op::Left, "", {}, "seed", 3, false, clip},
        {"left over 😀", "a😀", end, false, Op::Left, "", {}, "a😀", 1, false, clip},
        {"left at 0", "ab", 0, false, Op::Left, "", {}, "ab", 0, false, clip},
        {"left from past the text", "ab", 7, false, Op::Left, "", {}, "ab", 1, false, clip},
        {"right onto the end", "ab", 1, false, Op::Right, "", {}, "ab", end, false, clip},
        {"right at the end", "ab", end, false, Op::Right, "", {}, "ab", end, false, clip},
        {"ctrl+a", "ab", 1, false, Op::SelectAll, "", {}, "ab", 1, true, clip},
        {"ctrl+c copies all", "ab", 1, false, Op::Copy, "", {}, "ab", 1, false, "ab"},
        {"ctrl+x", "ab", 1, true, Op::Cut, "", {}, "", end, false, "ab"},
        {"ctrl+v joins lines", "ab", 1, false, Op::Paste, "", {}, "axyb", 3, false, clip},
        {"ctrl+v over a seed", "seed", end, true, Op::Paste, "", {}, "xy", end, false, clip},
        {"ctrl+c failing", "ab", 1, false, Op::Copy, "", refused, "ab", 1, false, clip},
        {"ctrl+x failing", "ab", 1, true, Op::Cut, "", refused, "ab", 1, true, clip},
        {"ctrl+v failing", "ab", 1, true, Op::Paste, "", refused, "ab", 1, true, clip},
    };
    // One harness serves every case, so status, clipboard text and clipboard failure are reset
    // before each.
    ShellHarness h;
    for (const Case& c : cases) {
        h.app.status.clear();
        h.services.clipboard->text = clip;
        h.services.clipboard->fail = c.failure;
        h.app.modal.overlay = fresh_overlay(ov::GoToFile{}, c.text);
        Overlay& o = *h.app.modal.overlay;
        o.cursor = c.cursor;
        o.select_all = c.select_all;
        // A message that a successful edit must clear.
        o.message = "old message";
        bool changed = false;
        // Typing, deleting and moving clear the message even when the text does not change, as
        // "backspace at 0" and "left at 0" expect.
        bool edits = true;
        switch (c.op) {
            case Op::Type:
                text_field_insert(o, c.typed);
                break;
            case Op::Backspace:
                text_field_delete(o, CaretSide::Before);
                break;
            case Op::Delete:
                text_field_delete(o, CaretSide::After);
                break;
            case Op::Left:
                text_field_move(o, CaretSide::Before);
                break;
            case Op::Right:
                text_field_move(o, CaretSide::After);
                break;
            case Op::SelectAll:
            case Op::Copy:
            case Op::Cut:
            case Op::Paste: {
                const FieldClipboardKey key = c.op == Op::SelectAll ? FieldClipboardKey::SelectAll
                                              : c.op == Op::Copy    ? FieldClipboardKey::Copy
                                              : c.op == Op::Cut     ? FieldClipboardKey::Cut
                                                                    : FieldClipboardKey::Paste;
                changed = text_field_clipboard(h.app.modal, h.app.services, enter(h.app).fx(), key);
                // Only a successful cut or paste counts as an edit; select-all and copy keep the
                // message, and a failing clipboard call changes nothing.
                edits = (c.op == Op::Cut || c.op == Op::Paste) && !c.failure;
                // The return value reports whether the text changed, so it is true for a working
                // cut or paste and false otherwise.
                EXPECT_EQ(changed, c.want != c.text) << c.name;
                break;
            }
        }
        EXPECT_EQ(o.query, c.want) << c.name;
        EXPECT_EQ(o.cursor, c.want_cursor) << c.name;
        EXPECT_EQ(o.select_all, c.want_select_all) << c.name;
        EXPECT_EQ(h.services.clipboard->text, c.want_clipboard) << c.name;
        // A failure's text goes to the status line; success leaves the status empty.
        EXPECT_EQ(h.app.status, c.failure.value_or("")) << c.name;
        EXPECT_EQ(o.message, edits ? "" : "old message") << c.name;
        // In GoToFile the replace field is not focused, so every edit goes to the query.
        EXPECT_TRUE(o.replacement.empty()) << c.name;
    }
}

// An empty clipboard is reported as kClipboardEmpty and changes nothing, so the seed stays
// selected and the message stays.
TEST(TextField, PastingAnEmptyClipboardKeepsTheSeededField) {
    ShellHarness h;
    h.services.clipboard->text.clear();
    h.app.modal.overlay = fresh_overlay(ov::GoToFile{}, "seed");
    Overlay& o = *h.app.modal.overlay;
    o.select_all = true;
    o.message = "old message";
    EXPECT_FALSE(text_field_clipboard(h.app.modal, h.app.services, enter(h.app).fx(),
                                      FieldClipboardKey::Paste));
    EXPECT_EQ(o.query, "seed");
    EXPECT_TRUE(o.select_all);
    EXPECT_EQ(o.message, "old message");
    EXPECT_EQ(h.app.status, kClipboardEmpty);
}

TEST(TextField, TheReplaceFieldTakesTheEditsWhileFocused) {
    Overlay o = fresh_overlay(ov::FindReplace{}, "find");
    o.replace_focused = true;
    // With replace_focused set, focused_text returns the replacement, so inserts and moves apply
    // there and the query keeps "find".
    EXPECT_EQ(&focused_text(o), &o.replacement);
    text_field_insert(o, "new");
    text_field_move(o, CaretSide::Before);
    // Trace: "new" is typed at the end, left moves the caret from the end, 3, to 2, and "-" goes
    // in there, giving "ne-w" with the caret after it at 3.
    text_field_insert(o, "-");
    EXPECT_EQ(o.replacement, "ne-w");
    EXPECT_EQ(o.cursor, 3u);
    EXPECT_EQ(o.query, "find");
}

TEST(TextField, NoOverlayNoClipboardCall) {
    ShellHarness h;
    h.services.clipboard->text = "keep";
    EXPECT_FALSE(text_field_clipboard(h.app.modal, h.app.services, enter(h.app).fx(),
                                      FieldClipboardKey::Cut));
    EXPECT_FALSE(text_field_clipboard(h.app.modal, h.app.services, enter(h.app).fx(),
                                      FieldClipboardKey::Paste));
    // Without an overlay both calls return false, the clipboard keeps "keep" and no overlay is
    // created.
    EXPECT_EQ(h.services.clipboard->text, "keep");
    EXPECT_FALSE(h.app.modal.overlay);
}

}  // namespace
}  // namespace tsry
