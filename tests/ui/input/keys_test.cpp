// label: input
// Keyboard routing: key names, typing and the editor keys, the menu keys,
// the menu access keys, Escape, and the keys of overlays and dialogs.
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "support/entry.h"
#include "ui/commands/menus.h"
#include "ui/overlay/overlay_state.h"

namespace tsry::input_test {
namespace {

// The table pins key_name: named keys and character keys come out lowercased, a key with no
// identity as the empty string, and some Shift-typed characters as their physical key ("%" on
// Digit5 is "5", "|" on Backslash is "\\"), while "!" on Digit1 keeps its own character.
TEST(KeyName, NamedCharacterAndPhysicalKeys) {
    struct Case {
        KeyEvent event;
        const char* want;
    };
    KeyEvent dead;
    dead.key = UnidentifiedKey{};
    const Case cases[] = {
        {named("ArrowLeft"), "arrowleft"},
        {named("F2"), "f2"},
        {named("PageDown"), "pagedown"},
        {chr("A"), "a"},
        {chr(" "), " "},
        {dead, ""},
        // Keys pressed with Shift for their shortcuts are named by the key.
        {chr("|", "|", "Backslash"), "\\"},
        {chr("%", "%", "Digit5"), "5"},
        {chr("/", "/", "Digit7"), "7"},
        {chr("(", "(", "Digit8"), "8"},
        {chr("!", "!", "Digit1"), "!"},
    };
    // The wanted name is streamed on failure because the loop alone does not say which row failed.
    for (const Case& c : cases) EXPECT_EQ(key_name(c.event), c.want) << c.want;
}

// An empty subclass, so the editor tests run under their own suite name on the InputTest fixture.
class EditorKeysTest : public InputTest {};

// The document as marked ("a^bc|d": caret at |, anchor at ^), the keys, the
// document as marked after them.
struct KeysCase {
    // before and after use the marked buffer notation; keys is the space-separated chord notation
    // that chords() parses.
    const char* before;
    const char* keys;
    const char* after;
};

// Each case goes through after_keys, which reloads the document and paints a frame first, so one
// case's result never leaks into the next.
void run_cases(EditorKeysTest& t, std::initializer_list<KeysCase> cases) {
    for (const KeysCase& c : cases)
        EXPECT_EQ(t.after_keys(c.before, c.keys), c.after)
            << test::printable(c.before) << " + " << test::printable(c.keys);
}

TEST_F(EditorKeysTest, TypingInsertsPrintableTextWithPairing) {
    // Typing "(" also inserts ")" after the caret, and Space is the only way to type a space in
    // the chord notation.
    EXPECT_EQ(after_keys("|", "h i Space ("), "hi (|)");
    // set_marked cleared last_edit, so its being set here shows the typed keys recorded an edit.
    EXPECT_TRUE(doc().last_edit);
    // "\x01" is one UTF-8 character, so chords() makes it a character key whose text is that
    // control character.
    run_cases(*this, {
                         {"hi (|)", "\x01", "hi (|)"},    // a control character types nothing
                         {"hi (|)", "ctrl+x", "hi (|)"},  // nor does a character with Ctrl
                         {"hi (|)", "alt+z", "hi (|)"},   // nor with Alt
                     });
}

TEST_F(EditorKeysTest, AltGraphTextIsTypedNormally) {
    // The third-level shift of German, French, Spanish and Nordic layouts:
    // counted as Alt, none of these characters could be typed.
    struct Case {
        const char* key;
        const char* typed;
    };
    // Each pair is the key and the text the layer reports for it with AltGr held.
    for (Case c : {Case{"q", "@"}, Case{"e", "\u20ac"}, Case{"\u00df", "\\"}, Case{"+", "~"},
                   Case{"<", "|"}}) {
        // The document is emptied before each press, so its text must equal exactly the typed
        // character.
        set_text(doc(), "", 0);
        press(chr(c.key, std::string(c.typed)), kModAltGraph);
        EXPECT_EQ(text(), c.typed) << c.key;
    }
    // Alt+E would open the Edit menu; with AltGraph instead of Alt the press only types "€".
    EXPECT_FALSE(app().modal.menu);  // AltGr+E is no access key
}

// Enter on a "- " item starts a new "- " item; on an item with no text it removes the marker and
// leaves a plain empty line.
TEST_F(EditorKeysTest, EnterContinuesAList) {
    run_cases(*this, {
                         {"- first|", "Enter", "- first\n- |"},
                         {"- first\n- |", "Enter", "- first\n|"},  // an empty item ends the list
                     });
}

TEST_F(EditorKeysTest, BackspaceAndDelete) {
    run_cases(*this, {
                         {"a|bc", "Backspace", "|bc"},
                         {"|bc", "Delete", "|c"},
                     });
}

// End stops before each kind of line break listed, treats CR LF as one break, keeps the anchor
// under Shift, and with Ctrl goes to the end of the document.
TEST_F(EditorKeysTest, HomeAndEnd) {
    run_cases(*this, {
                         {"a|bc\ndef", "End", "abc|\ndef"},
                         {"a|bc\r\ndef", "End", "abc|\r\ndef"},
                         {"abc\nd|ef", "End", "abc\ndef|"},    // on the last line
                         {"a\n|\nb", "End", "a\n|\nb"},        // an empty line: stays on it
                         {"|ab\rc", "End", "ab|\rc"},          // before a lone CR
                         {"|ab\vc", "End", "ab|\vc"},          // VT
                         {"|ab\fc", "End", "ab|\fc"},          // FF
                         {"|ab\u0085c", "End", "ab|\u0085c"},  // NEL
                         {"|ab\u2028c", "End", "ab|\u2028c"},  // LS
                         {"|ab\u2029c", "End", "ab|\u2029c"},  // PS
                         {"a|bc\ndef", "shift+End", "a^bc|\ndef"},
                         {"a|bc\ndef", "ctrl+End", "abc\ndef|"},
                         {"abc\nde|f", "Home", "abc\n|def"},
                         {"abc\nde|f", "shift+Home", "abc\n|de^f"},
                         {"abc\nde|f", "ctrl+Home", "|abc\ndef"},
                     });
}

// Ctrl+ArrowRight stops at the end of the word; Shift+ArrowLeft moves the caret and leaves the
// anchor at the old caret.
TEST_F(EditorKeysTest, HorizontalMotionByCharacterAndWord) {
    run_cases(*this, {
                         {"|one two", "ArrowRight", "o|ne two"},
                         {"o|ne two", "ctrl+ArrowRight", "one| two"},
                         {"one| two", "shift+ArrowLeft", "on|e^ two"},
                     });
}

TEST_F(EditorKeysTest, VerticalMotionAndPaging) {
    run_cases(*this, {
                         {"|line 0\nline 1\n", "ArrowDown", "line 0\n|line 1\n"},
                         {"line 0\n|line 1\n", "ArrowUp", "|line 0\nline 1\n"},
                     });

    // Three hundred lines run past one page, and the frame lays them out, since paging reads the
    // layout.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\n";
    set_text(doc(), many, 0);
    frame();
    press(named("PageDown"));
    // After PageDown the view starts lower and caret and anchor both sit at the offset where it
    // starts.
    uint64_t top = doc().view.layout_start;
    EXPECT_GT(top, 0u);
    EXPECT_EQ(doc().buffer.cursor, top);
    EXPECT_EQ(doc().buffer.anchor, top);
    // A new frame lays out from the new top before the second PageDown measures a page.
    frame();
    press(named("PageDown"), kModShift);
    EXPECT_GT(doc().view.layout_start, top);
    EXPECT_EQ(doc().buffer.cursor, doc().view.layout_start);
    EXPECT_EQ(doc().buffer.anchor, top);  // Shift extends the selection
}

// Keys queued up on a busy machine: typed ones lay out nothing until the
// frame, which lays the edited line out once; a key that reads the lines
// (caret motion) finds them laid out from the typed text first.
TEST_F(EditorKeysTest, TypedKeysAreLaidOutOnceBeforeTheFrameOrWhatReadsTheLines) {
    // The same long text; segments_shaped counts lines laid out and is read after the first frame.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\n";
    set_text(doc(), many, 0);
    frame();
    const uint64_t shaped = doc().view.segments_shaped;
    keys("a b c d e f g h i j k l m n o p q r s t shift+U Backspace");
    // No key in the run laid anything out before the frame.
    EXPECT_EQ(doc().view.segments_shaped, shaped);
    frame();
    EXPECT_EQ(doc().view.segments_shaped, shaped + 1);  // the edited line, once
    EXPECT_EQ(text().substr(0, 27), "abcdefghijklmnopqrstline 0\n");

    // ArrowUp from "y|" reaches the "x" line at column 1, so the caret ends after x: the line "x"
    // was laid out before the motion read it.
    run_cases(*this, {
                         {"line 0\n|line 1\n", "x Enter y ArrowUp", "line 0\nx|\nyline 1\n"},
                         {"line 0\n|line 1\n", "x Enter y Home", "line 0\nx\n|yline 1\n"},
                     });
}

TEST_F(EditorKeysTest, ShortcutsRunThroughTheKeyMap) {
    // One Ctrl+Z removes only the last typed "c", and Ctrl+Y puts it back.
    run_cases(*this, {
                         {"|", "a b c ctrl+z", "ab|"},
                         {"|", "a b c ctrl+z ctrl+y", "abc|"},
                     });
    press(chr("|", "|", "Backslash"), kModCtrl | kModShift);  // Ctrl+Shift+\: split down
    // The split turns the root of the split tree into a pair.
    EXPECT_TRUE(std::holds_alternative<SplitPair>(app().tabs.split_tree.node));
}

// Events go straight to the harness with no modifier changes around them; each repeat types, the
// release types nothing, giving "aa|".
TEST_F(EditorKeysTest, KeyRepeatsArePressesAndReleasesAreNothing) {
    KeyEvent e = chr("a");
    e.repeat = true;
    h.event(wev::KeyboardInput{e});
    h.event(wev::KeyboardInput{e});
    e.pressed = false;
    h.event(wev::KeyboardInput{e});
    EXPECT_EQ(marked(), "aa|");
}

// Escape first takes the window out of fullscreen.
TEST_F(EditorKeysTest, EscapeLeavesFocusModeAndEndsAComposition) {
    window().fullscreen = true;
    press(named("Escape"));
    EXPECT_FALSE(window().fullscreen);
    // A non-empty ime_preedit stands for a composition in progress.
    app().input.ime_preedit = "ka";
    press(chr("x"));  // typed characters wait for the composition
    EXPECT_EQ(text(), "");
    // This Escape clears the composition and does not toggle fullscreen back on.
    press(named("Escape"));
    EXPECT_EQ(app().input.ime_preedit, "");
    EXPECT_FALSE(window().fullscreen);
}

class MenuKeysTest : public InputTest {};

// Alt+F opens bar menu 0 on row 0, its items sharing storage with menu_bar()[0], and the "f" is
// not typed.
TEST_F(MenuKeysTest, AltFOpensTheFileMenuWithItsFirstEnabledRow) {
    press(chr("f"), kModAlt);
    ASSERT_TRUE(app().modal.menu);
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 0u);
    EXPECT_EQ(app().modal.menu->highlight, 0u);
    EXPECT_EQ(app().modal.menu->items.data(), menu_bar()[0].items.data());
    EXPECT_EQ(text(), "");
}

// Shift with Alt opens nothing; after a frame in fullscreen, plain Alt+F opens nothing either.
TEST_F(MenuKeysTest, AltShiftFAndFocusModeOpenNoMenu) {
    press(chr("f"), kModAlt | kModShift);
    EXPECT_FALSE(app().modal.menu);
    window().fullscreen = true;
    frame();  // focus mode paints no menu bar
    press(chr("f"), kModAlt);
    EXPECT_FALSE(app().modal.menu);
}

// Edit is bar menu 1; its rows 2 to 4 (separator, Cut, Copy) are skipped with no selection, so
// ArrowDown from row 1 lands on 5.
TEST_F(MenuKeysTest, ArrowsMoveAmongEnabledRowsAndBetweenBarMenus) {
    press(chr("e"), kModAlt);  // Edit: Undo, Redo, -, Cut, Copy (disabled without selection)
    ASSERT_TRUE(app().modal.menu);
    EXPECT_EQ(app().modal.menu->highlight, 0u);
    press(named("ArrowDown"));
    EXPECT_EQ(app().modal.menu->highlight, 1u);
    press(named("ArrowDown"));
    EXPECT_EQ(app().modal.menu->highlight, 5u);  // over the separator and the disabled rows
    press(named("ArrowUp"));
    EXPECT_EQ(app().modal.menu->highlight, 1u);
    press(named("ArrowUp"));
    press(named("ArrowUp"));  // wraps to the last row
    EXPECT_EQ(app().modal.menu->highlight, menu_bar()[1].items.size() - 1);

    // ArrowLeft goes from Edit to File, then wraps to index 4; ArrowRight from there returns to 0
    // and resets the highlight to row 0.
    press(named("ArrowLeft"));
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 0u);
    press(named("ArrowLeft"));
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 4u);
    press(named("ArrowRight"));
    EXPECT_EQ(std::get<BarMenu>(app().modal.menu->origin).index, 0u);
    EXPECT_EQ(app().modal.menu->highlight, 0u);
    press(named("Escape"));
    EXPECT_FALSE(app().modal.menu);
}

// Row 0 of View toggles the folder tree, which the test expects to end hidden, and running a row
// closes the menu.
TEST_F(MenuKeysTest, EnterRunsTheHighlightedRow) {
    press(chr("v"), kModAlt);  // View: Toggle folder tree first
    press(named("Enter"));
    EXPECT_FALSE(app().modal.menu);
    EXPECT_FALSE(app().panels.show_tree);
}

TEST_F(MenuKeysTest, AllRowsDisabledHighlightsNothingAndStaysOpen) {
    // Copy, a separator (an empty MenuItem) and Cut: with no selection no row is enabled.
    static const MenuItem rows[] = {MenuItem{CommandRef{CommandKind::Copy, 0}}, MenuItem{},
                                    MenuItem{CommandRef{CommandKind::Cut, 0}}};
    app().modal.menu = OpenMenu{PopupMenu{}, std::nullopt, rows, 10, 10};
    press(named("ArrowDown"));
    ASSERT_TRUE(app().modal.menu);
    EXPECT_EQ(app().modal.menu->highlight, std::nullopt);
    // Arrow keys that step between bar menus close a popup instead, and the key is then handled as
    // usual.
    press(named("ArrowLeft"));  // a popup closes and the key goes on
    EXPECT_FALSE(app().modal.menu);
}

TEST_F(MenuKeysTest, ModifiersKeepTheMenuOpenAndOtherKeysGoOn) {
    // "shift+Shift" presses the named Shift key with Shift held; modifier presses leave the menu
    // open.
    keys("alt+f shift+Shift ctrl+Control");
    ASSERT_TRUE(app().modal.menu);
    keys("k");  // closes the menu and is typed
    EXPECT_FALSE(app().modal.menu);
    EXPECT_EQ(marked(), "k|");
}

TEST_F(MenuKeysTest, AShortcutClosesTheMenuAndRuns) {
    press(chr("f"), kModAlt);
    // Ctrl+S closes the menu and saves; the untitled note opens one file dialog.
    press(chr("s"), kModCtrl);  // saving the untitled note asks for a name
    EXPECT_FALSE(app().modal.menu);
    EXPECT_EQ(app().modal.file_dialogs, 1u);
    // The dialog is settled before the next case, where Ctrl+B wraps the selection in "**" even
    // with the File menu open.
    h.settle();
    EXPECT_EQ(after_keys("^word|", "alt+f ctrl+b"), "**^word|**");
    EXPECT_FALSE(app().modal.menu);
}

class OverlayKeysTest : public InputTest {
  public:
    // Dereferences the open overlay; only valid while one is open.
    Overlay& overlay() { return *app().modal.overlay; }
};

TEST_F(OverlayKeysTest, TheFieldTakesTypingAndEditing) {
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    type("abc");
    EXPECT_EQ(overlay().query, "abc");
    press(named("ArrowLeft"));
    press(named("Backspace"));
    EXPECT_EQ(overlay().query, "ac");
    press(named("Home"));
    press(named("Delete"));
    EXPECT_EQ(overlay().query, "c");
    press(named("End"));
    type("d");
    EXPECT_EQ(overlay().query, "cd");
    // Ctrl+A marks the whole query selected, so Ctrl+C copies all of it, "cd".
    press(chr("a"), kModCtrl);
    EXPECT_TRUE(overlay().select_all);
    press(chr("c"), kModCtrl);
    EXPECT_EQ(h.services.clipboard->text, "cd");
    press(chr("b"), kModCtrl);  // no key map while the overlay is open
    EXPECT_EQ(text(), "");
    press(named("Escape"));
    EXPECT_FALSE(app().modal.overlay);
}

// Four rows, two visible: ArrowUp at row 0 stays there, and moving down stops at row 3 rather than
// wrapping.
TEST_F(OverlayKeysTest, ArrowsMoveTheSelectedRowWithinTheList) {
    open_overlay(enter(app()).shell(), ov::CommandPalette{});
    overlay().items.clear();
    for (int i = 0; i < 4; ++i) overlay().items.push_back(OverlayEntry{"row", "", act::None{}});
    overlay().visible_rows = 2;
    press(named("ArrowUp"));
    EXPECT_EQ(overlay().selected, 0u);
    press(named("ArrowDown"));
    press(named("ArrowDown"));
    EXPECT_EQ(overlay().selected, 2u);
    // With row 2 selected and two visible rows, the list scrolls so rows 1 and 2 show.
    EXPECT_EQ(overlay().top, 1u);
    press(named("ArrowDown"));
    press(named("ArrowDown"));
    EXPECT_EQ(overlay().selected, 3u);
}

// With has_focus false the find bar lets typing reach the document, yet Escape still closes it.
TEST_F(OverlayKeysTest, FindBarWithoutFocusLetsKeysThroughButEscape) {
    open_overlay(enter(app()).shell(), ov::FindInFile{});
    overlay().has_focus = false;
    type("x");
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(overlay().query, "");
    press(named("Escape"));
    EXPECT_FALSE(app().modal.overlay);
}

// Tab moves typing from the query to the replacement field.
TEST_F(OverlayKeysTest, FindReplaceTabSwitchesFields) {
    open_overlay(enter(app()).shell(), ov::FindReplace{});
    type("a");
    press(named("Tab"));
    type("b");
    EXPECT_EQ(overlay().query, "a");
    EXPECT_EQ(overlay().replacement, "b");
}

TEST_F(OverlayKeysTest, AModalOverlayWithoutFieldSwallowsEveryKey) {
    // Each overlay is rebuilt, then typing, Ctrl+B and, for the settings page only, Enter must
    // leave the document empty and the overlay open.
    for (OverlayKind kind : {OverlayKind{ov::SettingsPage{}}, OverlayKind{ov::UnsavedExit{}},
                             OverlayKind{ov::DeleteEntry{"a.md"}}}) {
        app().modal.overlay = fresh_overlay(kind);
        type("q");
        press(chr("b"), kModCtrl);
        // In the dialogs Enter is their confirm step.
        if (is_kind<ov::SettingsPage>(kind)) press(named("Enter"));
        EXPECT_EQ(text(), "") << overlay_kind_value(kind);
        ASSERT_TRUE(app().modal.overlay);
    }
}

class ShortcutCaptureTest : public InputTest {
  public:
    void SetUp() override {
        InputTest::SetUp();
        // Every test starts capturing a new shortcut for word_count.
        app().modal.overlay = fresh_overlay(ov::ChangeShortcut{"word_count"});
    }
    // "(none)" marks a missing entry, distinct from the empty string an entry can hold, as "link"
    // does below.
    std::string binding(const char* id) {
        auto it = app().config.settings.keymap.find(id);
        return it == app().config.settings.keymap.end() ? "(none)" : it->second;
    }
};

// A bare function key is accepted, the overlay goes back to the shortcut list, and the key map
// already resolves "f5" with no modifiers to WordCount.
TEST_F(ShortcutCaptureTest, AFunctionKeyAloneIsBound) {
    press(named("F5"));
    EXPECT_EQ(binding("word_count"), "F5");
    ASSERT_TRUE(app().modal.overlay);
    EXPECT_TRUE(is_kind<ov::KeyboardShortcuts>(app().modal.overlay->kind));
    EXPECT_EQ(command_for_key("f5", false, false, false, app().config.key_map),
              (CommandRef{CommandKind::WordCount, 0}));
}

// A plain letter is refused, nothing is bound, and the overlay shows the message.
TEST_F(ShortcutCaptureTest, ALetterAloneAsksForCtrlOrAlt) {
    press(chr("k"));
    EXPECT_EQ(binding("word_count"), "(none)");
    EXPECT_EQ(app().modal.overlay->message,
              "Include Ctrl or Alt (or use a function key) so typing isn't affected.");
}

// Modifier keys alone neither bind nor set a message; the capture goes on.
TEST_F(ShortcutCaptureTest, AModifierAloneKeepsWaiting) {
    press(named("Control"), kModCtrl);
    press(named("AltGraph"), kModAltGraph);
    EXPECT_TRUE(is_kind<ov::ChangeShortcut>(app().modal.overlay->kind));
    EXPECT_EQ(app().modal.overlay->message, "");
}

// Ctrl+K belonged to Link: the binding moves to word_count, Link's entry is left empty and the
// status names the command that lost it.
TEST_F(ShortcutCaptureTest, ATakenShortcutMovesOver) {
    press(chr("k"), kModCtrl);
    EXPECT_EQ(binding("word_count"), "Ctrl+K");
    EXPECT_EQ(binding("link"), "");
    EXPECT_EQ(app().status, "Shortcut taken from: Link");
}

// Escape returns to the list with nothing bound.
TEST_F(ShortcutCaptureTest, EscapeReturnsToTheList) {
    press(named("Escape"));
    EXPECT_TRUE(is_kind<ov::KeyboardShortcuts>(app().modal.overlay->kind));
    EXPECT_EQ(binding("word_count"), "(none)");
}

}  // namespace
}  // namespace tsry::input_test
