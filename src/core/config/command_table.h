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

inline constexpr size_t kCommandCount = 56;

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
std::span<const CommandInfo, kCommandCount> command_table();

// The row for a kind and level: for Heading the row with that level (nullptr
// when none has it); for any other kind its row; a kind beyond 50 gives row 0.
const CommandInfo* command_info(CommandKind kind, uint8_t level);

// The row with this id, or nullptr.
const CommandInfo* command_by_id(std::string_view id);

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
