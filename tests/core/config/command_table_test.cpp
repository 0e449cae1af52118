// label: config
#include "core/config/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tsry {
namespace {

using K = CommandKind;

// Ids must be unique across the table, and exactly eight rows ship without a default shortcut.
TEST(CommandTable, RowsHaveUniqueIdsAndValidDefaults) {
    std::set<std::string_view> ids;
    size_t without_default = 0;
    for (const auto& row : command_table()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        if (row.default_shortcut.empty()) ++without_default;
    }
    // Adding or removing a row without a default changes this count.
    EXPECT_EQ(without_default, 8u);
    // Every default binding is reachable: no two rows share a default.
    for (const auto& row : command_table()) {
        if (row.default_shortcut.empty()) continue;
        // With an empty keymap, each default must conflict with no other row.
        EXPECT_TRUE(shortcut_conflicts(row.id, row.default_shortcut, {}).empty()) << row.id;
    }
}

// Rows are pinned by index, and kinds by their numeric values (Bullet 20, Quit 50). Reordering the
// table or the CommandKind enum breaks these checks.
TEST(CommandTable, SpotRows) {
    auto t = command_table();
    EXPECT_EQ(t[0].id, "open_folder");
    EXPECT_EQ(t[0].label, "Open folder\u2026");
    EXPECT_EQ(t[18].default_shortcut, "Alt+Shift+5");
    EXPECT_EQ(t[24].id, "heading_6");
    EXPECT_EQ(t[24].level, 6);
    EXPECT_EQ(t[25].kind, K::Bullet);
    EXPECT_EQ(static_cast<int>(t[25].kind), 20);
    EXPECT_EQ(t[41].default_shortcut, "Ctrl+\\");
    EXPECT_EQ(t[54].label, "Delete (Recycle Bin)\u2026");
    EXPECT_EQ(t[55].id, "quit");
    EXPECT_EQ(static_cast<int>(t[55].kind), 50);
}

// For headings, level n resolves to row 18 + n: level 3 gives row 21. Levels 0 and 7 give nullptr.
// For other kinds the level is ignored. Kind values past Quit, such as 51 and 255, fall back to
// row 0 rather than nullptr. command_by_id returns nullptr for an unknown id.
TEST(CommandTable, CommandInfoByKindAndLevel) {
    EXPECT_EQ(command_info(K::Heading, 3), &command_table()[21]);
    EXPECT_EQ(command_info(K::Save, 0), &command_table()[2]);
    EXPECT_EQ(command_info(K::Save, 4), &command_table()[2]);  // level only matters for headings
    EXPECT_EQ(command_info(K::Heading, 0), nullptr);
    EXPECT_EQ(command_info(K::Heading, 7), nullptr);
    EXPECT_EQ(command_info(K::Quit, 0), &command_table()[55]);
    EXPECT_EQ(command_info(static_cast<K>(51), 0), &command_table()[0]);
    EXPECT_EQ(command_info(static_cast<K>(255), 0), &command_table()[0]);
    EXPECT_EQ(command_by_id("rename_file"), &command_table()[53]);
    EXPECT_EQ(command_by_id("nope"), nullptr);
}

// An entry in keymap binds the command with that id to its value and replaces that row's default.
struct KeyCase {
    const char* name;
    Keymap keymap;
    const char* key;
    bool ctrl, shift, alt;
    std::optional<CommandRef> want;
};

// Key names match without regard to case, and Tab's meaning depends on its modifiers. An empty or
// blank map entry unbinds a row, and so does an entry that does not parse ("Ctrl++"), because the
// default is not used instead. When two rows bind the same key, the earlier table row wins, so
// Save keeps Ctrl+S over a rebound Bold. Entries with unknown ids have no effect. In a map entry,
// Cmd counts as Ctrl and Option as Alt.
TEST(CommandTable, CommandForKey) {
    const KeyCase cases[] = {
        {"ctrl s saves", {}, "s", true, false, false, CommandRef{K::Save, 0}},
        {"key name case ignored", {}, "S", true, false, false, CommandRef{K::Save, 0}},
        {"ctrl shift s saves as", {}, "s", true, true, false, CommandRef{K::SaveAs, 0}},
        {"ctrl 1 heading 1", {}, "1", true, false, false, CommandRef{K::Heading, 1}},
        {"ctrl 6 heading 6", {}, "6", true, false, false, CommandRef{K::Heading, 6}},
        {"tab alone indents", {}, "tab", false, false, false, CommandRef{K::Indent, 0}},
        {"shift tab outdents", {}, "tab", false, true, false, CommandRef{K::Outdent, 0}},
        {"ctrl tab next tab", {}, "Tab", true, false, false, CommandRef{K::NextTab, 0}},
        {"ctrl shift 1 nothing", {}, "1", true, true, false, std::nullopt},
        {"alt shift 5 strike", {}, "5", false, true, true, CommandRef{K::Strike, 0}},
        {"ctrl backslash", {}, "\\", true, false, false, CommandRef{K::SplitRight, 0}},
        {"ctrl comma settings", {}, ",", true, false, false, CommandRef{K::Settings, 0}},
        {"f11 focus", {}, "F11", false, false, false, CommandRef{K::Focus, 0}},
        {"alt f4 quits", {}, "f4", false, false, true, CommandRef{K::Quit, 0}},
        {"plain s nothing", {}, "s", false, false, false, std::nullopt},
        {"empty entry unbinds", {{"save", ""}}, "s", true, false, false, std::nullopt},
        {"blank entry unbinds", {{"save", "   "}}, "s", true, false, false, std::nullopt},
        {"rebound to bold",
         {{"save", ""}, {"bold", "Ctrl+S"}},
         "s",
         true,
         false,
         false,
         CommandRef{K::Bold, 0}},
        {"first row wins", {{"bold", "Ctrl+S"}}, "s", true, false, false, CommandRef{K::Save, 0}},
        {"old binding gone", {{"bold", "Ctrl+S"}}, "b", true, false, false, std::nullopt},
        {"invalid entry skips row", {{"save", "Ctrl++"}}, "s", true, false, false, std::nullopt},
        {"unknown id no effect", {{"frobnicate", "Ctrl+Q"}}, "q", true, false, false, std::nullopt},
        {"cmd alias in map",
         {{"word_count", "Cmd+Option+W"}},
         "w",
         true,
         false,
         true,
         CommandRef{K::WordCount, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_for_key(c.key, c.ctrl, c.shift, c.alt, c.keymap), c.want) << c.name;
    }
}

// A map entry for the row's own id wins even when it is empty. Entries for other ids leave the
// default in place.
TEST(CommandTable, EffectiveBinding) {
    const auto& save = command_table()[2];
    EXPECT_EQ(effective_binding(save, {}), "Ctrl+S");
    EXPECT_EQ(effective_binding(save, {{"save", ""}}), "");
    EXPECT_EQ(effective_binding(save, {{"save", "F5"}}), "F5");
    EXPECT_EQ(effective_binding(save, {{"save_as", "F5"}}), "Ctrl+S");
}

// The result lists the other rows whose effective binding equals the given shortcut, in table
// order. Spacing and case in the shortcut do not matter. An empty or unparsable shortcut conflicts
// with nothing. A row whose map entry is empty or does not parse binds nothing, so it conflicts
// with nothing either.
TEST(CommandTable, ShortcutConflicts) {
    auto ids = [](const std::vector<const CommandInfo*>& rows) {
        std::vector<std::string_view> out;
        for (auto* r : rows) out.push_back(r->id);
        return out;
    };
    using V = std::vector<std::string_view>;
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+B", {})), V{});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+S", {})), V{"save"});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "ctrl + s", {})), V{"save"});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+S", {{"save", ""}})), V{});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+S", {{"save", "bad+"}})), V{});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+S", {{"italic", "Ctrl+S"}})),
              (V{"save", "italic"}));
    EXPECT_EQ(ids(shortcut_conflicts("bold", "", {})), V{});
    EXPECT_EQ(ids(shortcut_conflicts("bold", "Ctrl+", {})), V{});
    // A command bound through the map conflicts with its default holder too.
    EXPECT_EQ(ids(shortcut_conflicts("word_count", "F2", {})), V{"rename_file"});
}

}  // namespace
}  // namespace tsry
