// label: commands
// Every menu as the user meets it, written out once: the bar menus with
// their titles and access keys, and the popups, each row in order with its
// label, its shortcut text and the rule that enables it. A row removed,
// moved, renamed or rebound, or enabled by another rule, fails here.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "ui/commands/command_rows.h"
#include "ui/commands/menus.h"
#include "ui/paint/menus.h"

namespace tsry::commands_test {
namespace {

// When a row is enabled.
enum class Rule {
    // Writes every menu out by hand as rows of label, shortcut text and enabling rule, and
    // compares them with the menus the program builds. The program's rows come from rows_of, which
    // turns MenuItems into Rows with command_label and menu_shortcut_text. It learns each row's
    // rule by probing command_enabled in six states, each arranged to meet one condition alone.
    // Separators become the empty Row on both sides, so a moved separator fails just as a moved
    // command does.
    Always,
    Document,     // an active document
    Selection,    // a selection in the active document
    DiskVersion,  // the active document holds a changed disk version
    ClosedTabs,   // a closed tab to reopen
    Target,       // a file or folder to act on (the tree's selection)
};

// The defaulted equality compares all three fields, so a changed label, shortcut or rule each
// fails on its own.
struct Row {
    std::string label;  // empty: a separator
    std::string shortcut;
    Rule rule = Rule::Always;
    bool operator==(const Row&) const = default;
};

// Lets gtest print a failing row: separators as dashes, the rule as its number.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    if (r.label.empty()) return os << "----";
    return os << r.label << " [" << r.shortcut << "] rule " << static_cast<int>(r.rule);
}

// The empty label marks a separator.
const Row sep{};
Row row(std::string label, std::string shortcut = {}, Rule rule = Rule::Always) {
    return Row{std::move(label), std::move(shortcut), rule};
}

// For bar menus, title and key are checked against the program. For popups, the title only names
// the menu in traces, and the key is empty.
struct Menu {
    std::string title;  // empty for a popup
    std::string key;
    std::vector<Row> rows;
};

// Order matters, because the test pairs these with menu_bar() by position.
std::vector<Menu> expected_bar() {
    using R = Rule;
    return {
        {"File",
         "f",
         {row("New file", "Ctrl+N"), row("Open file\u2026", "Ctrl+Shift+L"),
          row("Open folder\u2026", "Ctrl+O"), row("Open recent folder\u2026"),
          row("Quick open", "Ctrl+P"), sep, row("Save", "Ctrl+S"),
          row("Save as\u2026", "Ctrl+Shift+S"),
          row("Reload from disk (discard my edits)", "Ctrl+R", R::DiskVersion), sep,
          row("Export as HTML", "", R::Document), sep, row("New note in workspace\u2026"),
          row("New folder in workspace\u2026"), sep, row("Close tab", "Ctrl+W"),
          row("Reopen closed tab", "Ctrl+Shift+T", R::ClosedTabs), sep, row("Exit", "Alt+F4")}},
        {"Edit",
         "e",
         {row("Undo", "Ctrl+Z"), row("Redo", "Ctrl+Y"), sep, row("Cut", "Ctrl+X", R::Selection),
          row("Copy", "Ctrl+C", R::Selection), row("Paste", "Ctrl+V"), row("Select all", "Ctrl+A"),
          sep, row("Find\u2026", "Ctrl+F"), row("Replace\u2026", "Ctrl+H"),
          row("Search workspace\u2026", "Ctrl+Shift+F"), sep, row("Settings\u2026", "Ctrl+,"),
          row("Keyboard shortcuts\u2026")}},
        {"Format",
         "o",
         {row("Bold", "Ctrl+B"), row("Italic", "Ctrl+I"), row("Strikethrough", "Alt+Shift+5"),
          row("Inline code", "Ctrl+E"), row("Code block", "Ctrl+Shift+K"), row("Link", "Ctrl+K"),
          sep, row("Bullet list", "Ctrl+Shift+8"), row("Numbered list", "Ctrl+Shift+7"), sep,
          row("Heading 1", "Ctrl+1"), row("Heading 2", "Ctrl+2"), row("Heading 3", "Ctrl+3"),
          row("Heading 4", "Ctrl+4"), row("Heading 5", "Ctrl+5"), row("Heading 6", "Ctrl+6"), sep,
          row("Indent", "Tab"), row("Outdent", "Shift+Tab")}},
        {"View",
         "v",
         {row("Toggle folder tree", "Ctrl+Shift+E"), row("Toggle outline", "Ctrl+Shift+O"),
          row("Toggle syntax markers", "Ctrl+M"), row("Focus mode", "F11"), sep,
          row("Split right", "Ctrl+\\"), row("Split down", "Ctrl+Shift+\\"),
          row("Close split pane"), sep, row("Next tab", "Ctrl+Tab"),
          row("Previous tab", "Ctrl+Shift+Tab"), row("Jump to heading", "Ctrl+J"),
          row("Go to line\u2026", "Ctrl+G", R::Document), row("Word count", "", R::Document)}},
        {"Help", "h", {row("Command palette", "Ctrl+Shift+P"), row("Keyboard shortcuts\u2026")}},
    };
}

// Kept in the order of the program spans in the test: context, tab, tree, heading.
std::vector<Menu> expected_popups() {
    using R = Rule;
    return {
        {"editor",
         "",
         {row("Cut", "Ctrl+X", R::Selection), row("Copy", "Ctrl+C", R::Selection),
          row("Paste", "Ctrl+V"), row("Select all", "Ctrl+A"), sep, row("Bold", "Ctrl+B"),
          row("Italic", "Ctrl+I"), row("Link", "Ctrl+K"), row("Inline code", "Ctrl+E"), sep,
          row("Find\u2026", "Ctrl+F")}},
        {"tab",
         "",
         {row("Save", "Ctrl+S"), row("Close tab", "Ctrl+W"), sep, row("Split right", "Ctrl+\\"),
          row("Split down", "Ctrl+Shift+\\"), row("Close split pane")}},
        {"tree",
         "",
         {row("New note in workspace\u2026"), row("New folder in workspace\u2026"), sep,
          row("Rename\u2026", "F2", R::Target), row("Delete (Recycle Bin)\u2026", "", R::Target)}},
        {"heading",
         "",
         {row("Heading 1", "Ctrl+1"), row("Heading 2", "Ctrl+2"), row("Heading 3", "Ctrl+3"),
          row("Heading 4", "Ctrl+4"), row("Heading 5", "Ctrl+5"), row("Heading 6", "Ctrl+6")}},
    };
}

class MenuTables : public CommandsTest {
  public:
    // The rule a kind follows, read from command_enabled in states that each
    // meet one condition alone.
    Rule observed_rule(CommandKind kind) {
        // The first state in which the kind is enabled decides its rule. A kind enabled everywhere
        // therefore reports Always. A kind needing a selection fails in the Document state (caret
        // at 2 only) and passes at caret 2, anchor 5.
        const std::vector<std::pair<Rule, std::function<void()>>> states = {
            {Rule::Always, [&] { no_document(); }},
            {Rule::ClosedTabs,
             [&] {
                 no_document();
                 app().tabs.closed_tabs.push_back(SessionTab{});
             }},
            {Rule::Target,
             [&] {
                 no_document();
                 app().workspace.selected_entry = "a.md";
             }},
            {Rule::Document, [&] { set_text(doc(), "some text", 2); }},
            {Rule::Selection, [&] { set_text(doc(), "some text", 2, 5); }},
            {Rule::DiskVersion,
             [&] {
                 set_text(doc(), "some text", 2);
                 doc().disk_version = Rope::from_text("changed");
             }},
        };
        for (const auto& [rule, make] : states) {
            // One untitled note, nothing else to act on.
            app().tabs.documents.clear();
            app().tabs.documents.emplace(DocumentId{1}, init_document(DocumentId{1}));
            app().tabs.split_tree = SplitTree{SplitPane{{DocumentId{1}}, PaneId{2}, 0}};
            app().tabs.active_pane = PaneId{2};
            app().tabs.closed_tabs.clear();
            app().workspace.selected_entry.reset();
            make();
            if (command_enabled(app().tabs, app().workspace, kind)) return rule;
        }
        // A kind enabled in none of the six states has no rule to report.
        ADD_FAILURE() << "a row that is never enabled";
        return Rule::Always;
    }

    std::vector<Row> rows_of(std::span<const MenuItem> items) {
        std::vector<Row> out;
        for (const MenuItem& item : items) {
            // A MenuItem with no command is a separator.
            if (!item.command) {
                out.push_back(sep);
                continue;
            }
            // The label as the painter reads it.
            const std::string_view label = command_label(*item.command);
            EXPECT_FALSE(label.empty());
            // An empty label would compare like a separator, so the row is skipped once the
            // failure is recorded.
            if (label.empty()) continue;
            // observed_rule rebuilds app().tabs and the tree selection, so reading the rows resets
            // the fixture state as it goes.
            out.push_back(Row{std::string(label),
                              std::string(menu_shortcut_text(app().config.settings.keymap, item)),
                              observed_rule(item.command->kind)});
        }
        return out;
    }
};

TEST_F(MenuTables, TheMenuBarAndThePopupsHoldTheseRows) {
    const std::vector<Menu> bar = expected_bar();
    ASSERT_EQ(menu_bar().size(), bar.size());
    for (size_t i = 0; i < bar.size(); ++i) {
        const BarMenuInfo& m = menu_bar()[i];
        SCOPED_TRACE(bar[i].title);
        EXPECT_EQ(m.title, bar[i].title);
        EXPECT_EQ(m.access_key, bar[i].key);
        EXPECT_EQ(rows_of(m.items), bar[i].rows);
    }
    const std::vector<Menu> popups = expected_popups();
    // The program lists its popups without titles, so each is paired with the expected list by
    // position.
    const std::span<const MenuItem> program[] = {context_menu_items(), tab_menu_items(),
                                                 tree_menu_items(), heading_menu_items()};
    for (size_t i = 0; i < popups.size(); ++i) {
        SCOPED_TRACE(popups[i].title);
        EXPECT_EQ(rows_of(program[i]), popups[i].rows);
    }
}

}  // namespace
}  // namespace tsry::commands_test
