// The 56 command rows and the lookups over them.
#include "core/config/command_table.h"

#include "core/config/shortcut.h"

namespace tsry {
namespace {

using K = CommandKind;

constexpr std::array<CommandInfo, kCommandCount> kTable{{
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
}};

// Rows 0-18 have kind = row, the heading rows 19-24 share kind 19, and rows
// 25-55 have kind = row - 5.
constexpr bool table_is_consistent() {
    for (size_t row = 0; row < kTable.size(); ++row) {
        auto kind = static_cast<size_t>(kTable[row].kind);
        size_t want = row < 19 ? row : row < 25 ? 19 : row - 5;
        if (kind != want) return false;
        if ((row >= 19 && row < 25) != (kTable[row].level != 0)) return false;
        if (row >= 19 && row < 25 && kTable[row].level != row - 18) return false;
    }
    return true;
}
static_assert(table_is_consistent());
static_assert(static_cast<int>(CommandKind::Quit) == 50);

// The parsed current binding of a row, or nullopt when it is empty or invalid.
std::optional<Shortcut> parsed_binding(const CommandInfo& row, const Keymap& keymap) {
    auto parsed = parse_shortcut(effective_binding(row, keymap));
    if (!parsed.ok()) return std::nullopt;
    return std::move(*parsed);
}

}  // namespace

std::span<const CommandInfo, kCommandCount> command_table() {
    return kTable;
}

const CommandInfo* command_info(CommandKind kind, uint8_t level) {
    if (kind == CommandKind::Heading) {
        for (const auto& row : kTable)
            if (row.kind == kind && row.level == level) return &row;
        return nullptr;
    }
    for (const auto& row : kTable)
        if (row.kind == kind) return &row;
    return &kTable[0];
}

const CommandInfo* command_by_id(std::string_view id) {
    for (const auto& row : kTable)
        if (row.id == id) return &row;
    return nullptr;
}

std::string_view effective_binding(const CommandInfo& row, const Keymap& keymap) {
    auto it = keymap.find(std::string(row.id));
    return it != keymap.end() ? std::string_view(it->second) : row.default_shortcut;
}

CompiledKeymap compile_keymap(const Keymap& keymap) {
    CompiledKeymap out;
    for (const auto& row : kTable) {
        auto bound = parsed_binding(row, keymap);
        if (bound)
            out.push_back(KeyBinding{std::move(bound->key), bound->ctrl, bound->shift, bound->alt,
                                     CommandRef{row.kind, row.level}});
    }
    return out;
}

std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const CompiledKeymap& keymap) {
    const std::string key = lower_key_text(key_name);
    for (const KeyBinding& b : keymap)
        if (b.key == key && b.ctrl == ctrl && b.shift == shift && b.alt == alt) return b.command;
    return std::nullopt;
}

std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const Keymap& keymap) {
    return command_for_key(key_name, ctrl, shift, alt, compile_keymap(keymap));
}

std::vector<const CommandInfo*> shortcut_conflicts(std::string_view id, std::string_view new_text,
                                                   const Keymap& keymap) {
    std::vector<const CommandInfo*> out;
    auto wanted = parse_shortcut(new_text);
    if (!wanted.ok() || !wanted->has_value()) return out;
    for (const auto& row : kTable) {
        if (row.id == id) continue;
        auto bound = parsed_binding(row, keymap);
        if (bound && *bound == **wanted) out.push_back(&row);
    }
    return out;
}

}  // namespace tsry
