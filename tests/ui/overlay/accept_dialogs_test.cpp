// label: overlay_actions
// Confirming the naming and delete dialogs, the dialog buttons, and binding
// a captured shortcut.
#include "accept_fixture.h"
#include "core/config/command_table.h"
#include "support/entry.h"

namespace tsry::accept_test {
namespace {

// The storage calls a confirmed dialog made, once its thread ran.
std::vector<StorageCall> changes(AcceptHarness& h) {
    std::vector<StorageCall> out;
    for (StorageCall& c : h.calls_after_settle())
        if (c.op == StorageOp::Create || c.op == StorageOp::Rename || c.op == StorageOp::Delete)
            out.push_back(std::move(c));
    return out;
}

// Each case opens a dialog of its kind with the text as typed and presses Enter. A refused name
// must leave the dialog open with its message, keep the typed text for editing, and change nothing
// in storage. An accepted one must close the dialog after exactly one Create or Rename.
TEST(CheckEntryName, NamesRulesAndMessages) {
    constexpr std::string_view kName = "Enter a name.";
    constexpr std::string_view kMarkdown = "Markdown files must keep a .md extension.";
    constexpr std::string_view kInside =
        "Use a name inside the workspace: no drive letters or \"..\".";
    // One row of the table: the dialog, what the user typed, and either the expected path or the
    // expected message, chosen by refused (false by default).
    struct Case {
        OverlayKind kind;
        std::string typed;
        // What the operation got (Create: path, Rename: target), or the message.
        std::string result;
        bool refused = false;
    };
    // Traced through the cases: a new note gets ".md" unless it already ends in a Markdown
    // extension, in any case ("ideas.txt" becomes "ideas.txt.md", "Plan.MARKDOWN" stays). Outer
    // spaces are trimmed, backslashes become slashes, and a leading "./" is dropped. A name that
    // ends in a separator has no last part and asks for a name. "a/../../out" climbs one level
    // above the root and is refused. Renaming a Markdown file must keep a Markdown extension,
    // while "data.csv" and the folder "notes" may take any name.
    const std::vector<Case> cases = {
        {ov::NewNote{}, "ideas", "ideas.md"},
        {ov::NewNote{}, "  ideas  ", "ideas.md"},
        {ov::NewNote{}, "ideas.txt", "ideas.txt.md"},
        {ov::NewNote{}, "Plan.MARKDOWN", "Plan.MARKDOWN"},
        {ov::NewNote{}, "notes\\daily\\today", "notes/daily/today.md"},
        {ov::NewNote{}, "./b", "b.md"},
        {ov::NewNote{}, "", std::string(kName), true},
        {ov::NewNote{}, "   ", std::string(kName), true},
        {ov::NewNote{}, "notes/", std::string(kName), true},
        {ov::NewNote{}, "notes\\", std::string(kName), true},
        {ov::NewNote{}, "../out", std::string(kInside), true},
        {ov::NewNote{}, "a/../../out", std::string(kInside), true},
        {ov::NewNote{}, "C:\\notes\\a", std::string(kInside), true},
        {ov::NewNote{}, "/etc/passwd", std::string(kInside), true},
        {ov::NewFolder{}, "archive", "archive"},
        {ov::NewFolder{}, "a\\b", "a/b"},
        {ov::NewFolder{}, "./.", std::string(kName), true},
        {ov::NewFolder{}, "..", std::string(kInside), true},
        {ov::RenameEntry{"a.md"}, "b.mdown", "b.mdown"},
        {ov::RenameEntry{"a.md"}, "sub/b.md", "sub/b.md"},
        {ov::RenameEntry{"a.md"}, "b", std::string(kMarkdown), true},
        {ov::RenameEntry{"a.md"}, "b.txt", std::string(kMarkdown), true},
        {ov::RenameEntry{"notes"}, "archive/notes", "archive/notes"},
        {ov::RenameEntry{"data.csv"}, "data", "data"},
        {ov::RenameEntry{"a.md"}, "../b.md", std::string(kInside), true},
        // A starting folder whose name is not text: the field shows it with
        // U+FFFD, and a name typed after it still lands in that folder.
        {ov::NewNote{"bad\xff/"}, "bad\xef\xbf\xbd/idea", "bad\xff/idea.md"},
        {ov::NewFolder{"x/bad\xff/"}, "x/bad\xef\xbf\xbd/sub", "x/bad\xff/sub"},
        {ov::RenameEntry{"bad\xff/a.md"}, "bad\xef\xbf\xbd/b.md", "bad\xff/b.md"},
        // The folder part edited away, or a text folder: as typed.
        {ov::NewNote{"bad\xff/"}, "notes/idea", "notes/idea.md"},
        {ov::NewNote{"bad\xff/"}, "ba/idea", "ba/idea.md"},
        {ov::NewNote{"notes/"}, "notes/idea", "notes/idea.md"},
        // Names Windows keeps are Linux's like any other.
        {ov::NewNote{}, "CON", "CON.md"},
        {ov::NewNote{}, "a.", "a..md"},
        {ov::NewFolder{}, "nul", "nul"},
        {ov::RenameEntry{"a.md"}, "what?.md", "what?.md"},
    };
    // A fresh harness per case, so storage calls and the overlay left by one case never reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(overlay_kind_value(c.kind)) + " \"" + c.typed + "\"");
        AcceptHarness h;
        // These entries exist so that the rename sources and the non-text starting folders in the
        // cases are real.
        h.storage->put_file("a.md", "");
        h.storage->put_file("data.csv", "");
        h.storage->put_folder("notes");
        h.storage->put_folder("archive");
        h.storage->put_folder("sub");
        h.storage->put_folder("bad\xff");
        h.storage->put_folder("x/bad\xff");
        // No rows and row 0 selected; only the query matters to these dialogs.
        h.show(clone_overlay_kind(c.kind), {}, 0, c.typed);
        dialog_button(enter(h.app).shell(), DialogAction::Enter);
        // Refused: the dialog is still the same kind, so the user can fix the text in place.
        if (c.refused) {
            ASSERT_TRUE(h.overlay_is(c.kind));
            EXPECT_EQ(h.overlay().message, c.result);
            EXPECT_EQ(h.overlay().query, c.typed);
            EXPECT_TRUE(changes(h).empty());
            continue;
        }
        EXPECT_FALSE(h.app.modal.overlay);
        const std::vector<StorageCall> done = changes(h);
        ASSERT_EQ(done.size(), 1u);
        // For a rename, path is the entry's old path and to is the new one; for create, the new
        // path is in path.
        if (const auto* rename = std::get_if<ov::RenameEntry>(&c.kind)) {
            EXPECT_EQ(done[0].op, StorageOp::Rename);
            EXPECT_EQ(done[0].path, rename->path);
            EXPECT_EQ(done[0].to, c.result);
        } else {
            EXPECT_EQ(done[0].op, StorageOp::Create);
            EXPECT_EQ(done[0].path, c.result);
            // Both NewNote and NewFolder end up in Create; is_folder is what tells them apart.
            EXPECT_EQ(done[0].is_folder, is_kind<ov::NewFolder>(c.kind));
        }
    }
}

// Confirming a delete closes the dialog and starts one Delete of the named path. The same harness
// is then reused, so the count at the end still includes that delete.
TEST(DialogButtons, DeleteCancelAndEscape) {
    AcceptHarness h;
    h.storage->put_file("old.md", "x");
    h.show(ov::DeleteEntry{"old.md"});
    dialog_button(enter(h.app).shell(), DialogAction::Enter);
    EXPECT_FALSE(h.app.modal.overlay);
    std::vector<StorageCall> done = changes(h);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].op, StorageOp::Delete);
    EXPECT_EQ(done[0].path, "old.md");

    // Cancel (the Escape action) closes every dialog and does nothing else.
    for (OverlayKind kind : {OverlayKind{ov::DeleteEntry{"old.md"}}, OverlayKind{ov::NewNote{}},
                             OverlayKind{ov::RenameEntry{"old.md"}}, OverlayKind{ov::GoToLine{}},
                             OverlayKind{ov::ChangeShortcut{"bold"}}}) {
        // Each dialog is given typed text, so an Escape that acted on it would show up as a
        // storage call.
        h.show(clone_overlay_kind(kind), {}, 0, "name");
        // The status is set beforehand so the check can show that Escape clears it.
        h.app.status = "before";
        dialog_button(enter(h.app).shell(), DialogAction::Escape);
        EXPECT_FALSE(h.app.modal.overlay) << overlay_kind_value(kind);
        EXPECT_EQ(h.app.status, "");
    }
    // Still one call after five Escapes, so none of them touched storage.
    EXPECT_TRUE(changes(h).size() == 1u) << "only the confirmed delete";

    // Save and Discard mean nothing outside the unsaved-changes dialogs.
    h.show(ov::DeleteEntry{"old.md"});
    // Neither Discard nor Save closes the delete dialog or acts on it.
    dialog_button(enter(h.app).shell(), DialogAction::Discard);
    dialog_button(enter(h.app).shell(), DialogAction::Save);
    EXPECT_TRUE(h.overlay_is(ov::DeleteEntry{"old.md"}));
}

// An IoHarness opens no workspace. Enter still closes the dialog, and the status explains why
// nothing was created.
TEST(DialogButtons, WithoutAWorkspaceTheOperationSaysSo) {
    IoHarness h;
    h.app.modal.overlay = fresh_overlay(ov::NewNote{}, "idea");
    dialog_button(enter(h.app).shell(), DialogAction::Enter);
    EXPECT_FALSE(h.app.modal.overlay);
    EXPECT_EQ(h.app.status, "Open a workspace folder first.");
}

// Helpers for reading shortcuts back. binding gives what the settings keymap makes of a command's
// shortcut, and key looks a key press up in the key map built into the config.
struct Shortcuts : AcceptHarness {
    std::string binding(std::string_view id) {
        return std::string(effective_binding(*command_by_id(id), app.config.settings.keymap));
    }
    std::optional<CommandRef> key(std::string_view name, bool ctrl, bool shift = false) {
        return command_for_key(name, ctrl, shift, false, app.config.key_map);
    }
};

// Assigning a shortcut held by another command moves it. The other command is left with an
// explicit empty entry in the keymap, which is why at() finds "link". The status names who lost
// the key. The capture dialog goes back to the list with its rows filled, and Ctrl+B becomes free
// because Bold left it.
TEST(AssignShortcut, ConflictClearAndResetToDefault) {
    Shortcuts s;
    s.show(ov::ChangeShortcut{"bold"});

    // Ctrl+K belongs to Link: it moves to Bold and Link is left unbound.
    assign_shortcut(enter(s.app).shell(), "bold", "Ctrl+K");
    EXPECT_EQ(s.binding("bold"), "Ctrl+K");
    EXPECT_EQ(s.binding("link"), "");
    EXPECT_EQ(s.app.config.settings.keymap.at("link"), "");
    EXPECT_EQ(s.app.status, "Shortcut taken from: Link");
    EXPECT_TRUE(s.overlay_is(ov::KeyboardShortcuts{}));
    EXPECT_FALSE(s.overlay().items.empty());
    EXPECT_EQ(s.key("k", true), (CommandRef{CommandKind::Bold, 0}));
    EXPECT_EQ(s.key("b", true), std::nullopt);

    // "Clear": unbound, taking nothing from anyone.
    s.app.status.clear();
    // An empty shortcut unbinds Bold. Nothing else held Ctrl+K, so no status is set.
    assign_shortcut(enter(s.app).shell(), "bold", "");
    EXPECT_EQ(s.binding("bold"), "");
    EXPECT_EQ(s.app.status, "");
    EXPECT_EQ(s.key("k", true), std::nullopt);

    // "Reset to default" binds the table's shortcut again.
    assign_shortcut(enter(s.app).shell(), "bold",
                    std::string(command_by_id("bold")->default_shortcut));
    EXPECT_EQ(s.binding("bold"), "Ctrl+B");
    EXPECT_EQ(s.key("b", true), (CommandRef{CommandKind::Bold, 0}));
    EXPECT_EQ(s.app.status, "");
}

// Text that does not parse is still stored as the binding. No other command is taken from, so Bold
// keeps its default and the status stays empty.
TEST(AssignShortcut, TextThatDoesNotParseIsKeptButMatchesNothing) {
    Shortcuts s;
    assign_shortcut(enter(s.app).shell(), "italic", "Ctrl+Nonsense+Key");
    EXPECT_EQ(s.binding("italic"), "Ctrl+Nonsense+Key");
    EXPECT_EQ(s.binding("bold"), "Ctrl+B");
    EXPECT_EQ(s.app.status, "");
}

// After a hand edit, Bold and Italic share Ctrl+B. "ctrl+b" in lower case still conflicts with
// both, so the match ignores case. Both lose the key, and the status lists them in that order.
TEST(AssignShortcut, OneKeyTakenFromSeveralCommandsNamesThemAll) {
    Shortcuts s;
    Settings settings = s.app.config.settings;
    settings.keymap["italic"] = "Ctrl+B";  // two commands on one key, as a hand edit may leave
    install_settings(s.app.config, settings);
    assign_shortcut(enter(s.app).shell(), "word_count", "ctrl+b");
    EXPECT_EQ(s.app.status, "Shortcut taken from: Bold, Italic");
    EXPECT_EQ(s.binding("bold"), "");
    EXPECT_EQ(s.binding("italic"), "");
    EXPECT_EQ(s.key("b", true), (CommandRef{CommandKind::WordCount, 0}));
}

}  // namespace
}  // namespace tsry::accept_test
