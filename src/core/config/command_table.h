// The command table: the fixed list of the 56 user commands with their ids,
// labels, default shortcuts and dispatcher values, and the key map that lets
// the user rebind them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsry {

// The value the dispatcher switches on. The six heading commands share
// Heading and are told apart by their level.
enum class CommandKind : uint8_t {
    OpenFolder = 0,
    OpenFile,
    Save,
    SaveAs,
    Reload,
    New,
    CloseTab,
    Reopen,
    NextTab,
    PreviousTab,
    Undo,
    Redo,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Bold,
    Italic,
    Strike,
    Heading,  // 19; level 1-6
    Bullet,
    Numbered,
    InlineCode,
    CodeBlock,
    Link,
    Indent,
    Outdent,
    Palette,
    QuickOpen,
    JumpHeading,
    GotoLine,
    WordCount,
    ExportHtml,
    Find,
    Replace,
    FolderSearch,
    SplitRight,
    SplitDown,
    CloseSplit,
    Recent,
    ToggleTree,
    ToggleOutline,
    ToggleMarkers,
    Focus,
    Settings,
    Keymap,
    CreateFile,
    CreateFolder,
    RenameFile,
    DeleteFile,
    Quit,  // 50
};

// One row of the command table.
struct CommandInfo {
    std::string_view id;                // stable lower snake-case id; key of the key map
    std::string_view label;             // label for menus, palette, shortcuts page, tooltips
    std::string_view default_shortcut;  // shortcut text; empty = no default shortcut
    CommandKind kind;                   // the dispatcher's value
    uint8_t level;                      // heading level 1-6 for the heading rows, else 0
};

// What the dispatcher receives: the kind and, for headings, the level.
struct CommandRef {
    CommandKind kind = CommandKind::OpenFolder;
    uint8_t level = 0;  // 1-6 for CommandKind::Heading, else 0

    bool operator==(const CommandRef&) const = default;
};

// The user's key map: command id to shortcut text, in byte order of the ids.
// An entry (even an empty one, which unbinds) overrides the default shortcut;
// entries for ids that name no command are kept and have no effect.
using Keymap = std::map<std::string, std::string>;

// All rows, in table order (the order of key lookup and conflict search).
// In the header so that the shell's command rows are checked against it at
// compile time. A new command is a kind above and its row here, last: the
// counts below follow, and the shell's dispatch table, sized by them, does
// not compile until it has the command's row too.
namespace command_table_detail {
using K = CommandKind;
inline constexpr auto kCommandTable = std::to_array<CommandInfo>({
    {"open_folder", "Open folder\u2026", "Ctrl+O", K::OpenFolder, 0},
    {"open_file", "Open file\u2026", "Ctrl+Shift+L", K::OpenFile, 0},
    {"save", "Save", "Ctrl+S", K::Save, 0},
    {"save_as", "Save as\u2026", "Ctrl+Shift+S", K::SaveAs, 0},
    {"reload", "Reload from disk (discard my edits)", "Ctrl+R", K::Reload, 0},
    {"new", "New file", "Ctrl+N", K::New, 0},
    {"close_tab", "Close tab", "Ctrl+W", K::CloseTab, 0},
    {"reopen", "Reopen closed tab", "Ctrl+Shift+T", K::Reopen, 0},
    {"next_tab", "Next tab", "Ctrl+Tab", K::NextTab, 0},
    {"previous_tab", "Previous tab", "Ctrl+Shift+Tab", K::PreviousTab, 0},
    {"undo", "Undo", "Ctrl+Z", K::Undo, 0},
    {"redo", "Redo", "Ctrl+Y", K::Redo, 0},
    {"select_all", "Select all", "Ctrl+A", K::SelectAll, 0},
    {"copy", "Copy", "Ctrl+C", K::Copy, 0},
    {"cut", "Cut", "Ctrl+X", K::Cut, 0},
    {"paste", "Paste", "Ctrl+V", K::Paste, 0},
    {"bold", "Bold", "Ctrl+B", K::Bold, 0},
    {"italic", "Italic", "Ctrl+I", K::Italic, 0},
    {"strike", "Strikethrough", "Alt+Shift+5", K::Strike, 0},
    {"heading_1", "Heading 1", "Ctrl+1", K::Heading, 1},
    {"heading_2", "Heading 2", "Ctrl+2", K::Heading, 2},
    {"heading_3", "Heading 3", "Ctrl+3", K::Heading, 3},
    {"heading_4", "Heading 4", "Ctrl+4", K::Heading, 4},
    {"heading_5", "Heading 5", "Ctrl+5", K::Heading, 5},
    {"heading_6", "Heading 6", "Ctrl+6", K::Heading, 6},
    {"bullet", "Bullet list", "Ctrl+Shift+8", K::Bullet, 0},
    {"numbered", "Numbered list", "Ctrl+Shift+7", K::Numbered, 0},
    {"inline_code", "Inline code", "Ctrl+E", K::InlineCode, 0},
    {"code_block", "Code block", "Ctrl+Shift+K", K::CodeBlock, 0},
    {"link", "Link", "Ctrl+K", K::Link, 0},
    {"indent", "Indent", "Tab", K::Indent, 0},
    {"outdent", "Outdent", "Shift+Tab", K::Outdent, 0},
    {"palette", "Command palette", "Ctrl+Shift+P", K::Palette, 0},
    {"quick_open", "Quick open", "Ctrl+P", K::QuickOpen, 0},
    {"jump_heading", "Jump to heading", "Ctrl+J", K::JumpHeading, 0},
    {"goto_line", "Go to line\u2026", "Ctrl+G", K::GotoLine, 0},
    {"word_count", "Word count", "", K::WordCount, 0},
    {"export_html", "Export as HTML", "", K::ExportHtml, 0},
    {"find", "Find\u2026", "Ctrl+F", K::Find, 0},
    {"replace", "Replace\u2026", "Ctrl+H", K::Replace, 0},
    {"folder_search", "Search workspace\u2026", "Ctrl+Shift+F", K::FolderSearch, 0},
    {"split_right", "Split right", "Ctrl+\\", K::SplitRight, 0},
    {"split_down", "Split down", "Ctrl+Shift+\\", K::SplitDown, 0},
    {"close_split", "Close split pane", "", K::CloseSplit, 0},
    {"recent", "Open recent folder\u2026", "", K::Recent, 0},
    {"toggle_tree", "Toggle folder tree", "Ctrl+Shift+E", K::ToggleTree, 0},
    {"toggle_outline", "Toggle outline", "Ctrl+Shift+O", K::ToggleOutline, 0},
    {"toggle_markers", "Toggle syntax markers", "Ctrl+M", K::ToggleMarkers, 0},
    {"focus", "Focus mode", "F11", K::Focus, 0},
    {"settings", "Settings\u2026", "Ctrl+,", K::Settings, 0},
    {"keymap", "Keyboard shortcuts\u2026", "", K::Keymap, 0},
    {"create_file", "New note in workspace\u2026", "", K::CreateFile, 0},
    {"create_folder", "New folder in workspace\u2026", "", K::CreateFolder, 0},
    {"rename_file", "Rename\u2026", "F2", K::RenameFile, 0},
    {"delete_file", "Delete (Recycle Bin)\u2026", "", K::DeleteFile, 0},
    {"quit", "Exit", "Alt+F4", K::Quit, 0},
});
}  // namespace command_table_detail
using command_table_detail::kCommandTable;

inline constexpr size_t kCommandCount = kCommandTable.size();
// The kinds in use: the rows are in kind order, so the last row's kind is
// the highest.
inline constexpr size_t kCommandKindCount = static_cast<size_t>(kCommandTable.back().kind) + 1;

std::span<const CommandInfo, kCommandCount> command_table();

// The row for a kind and level: for Heading the row with that level (nullptr
// when none has it); for any other kind its row; a kind beyond 50 gives row 0.
const CommandInfo* command_info(CommandKind kind, uint8_t level);

// The row with this id, or nullptr.
constexpr const CommandInfo* command_by_id(std::string_view id) {
    for (const CommandInfo& row : kCommandTable)
        if (row.id == id) return &row;
    return nullptr;
}

// The row's current shortcut text: its key-map entry if present, else its
// default. The view refers into `keymap` or the table.
std::string_view effective_binding(const CommandInfo& row, const Keymap& keymap);

// The key map parsed once, so a key press compares instead of parsing: every
// row's current binding that is non-empty and valid, in table order.
struct KeyBinding {
    std::string key;  // lower-case key name
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    CommandRef command;
};
using CompiledKeymap = std::vector<KeyBinding>;

CompiledKeymap compile_keymap(const Keymap& keymap);

// The command bound to a key press (key name in any case), first match in
// table order; empty and invalid bindings are skipped.
std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const CompiledKeymap& keymap);
// The same straight from the key map (parses every binding).
std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const Keymap& keymap);

// The rows other than `id` whose current binding equals the shortcut in
// `new_text`, in table order; empty when `new_text` is empty or invalid.
std::vector<const CommandInfo*> shortcut_conflicts(std::string_view id, std::string_view new_text,
                                                   const Keymap& keymap);

}  // namespace tsry
