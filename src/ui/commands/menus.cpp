/*
 * Builds the menus as compile-time tables of command references and separators, one table per bar
 * menu and per popup menu, and hands them out as spans. A static_assert checks at build time that
 * every row's command kind lies inside the command table. A row's shortcut text comes from its
 * command-table row together with the key map. Keyboard navigation of a bar menu starts at its
 * first row whose command is enabled.
 */
#include "ui/commands/menus.h"

#include <array>

#include "ui/commands/command_rows.h"
#include "ui/commands/commands.h"

namespace tsry {
namespace {

using K = CommandKind;

// A row naming a command kind; level carries the heading depth for Heading rows and is 0
// otherwise.
constexpr MenuItem cmd(K kind, uint8_t level = 0) {
    return MenuItem{CommandRef{kind, level}};
}
// A default MenuItem has no command, which is how separator rows are told apart from command rows.
constexpr MenuItem kSeparator{};

constexpr std::array kFile{
    cmd(K::New),        cmd(K::OpenFile),     cmd(K::OpenFolder), cmd(K::Recent),
    cmd(K::QuickOpen),  kSeparator,           cmd(K::Save),       cmd(K::SaveAs),
    cmd(K::Reload),     kSeparator,           cmd(K::ExportHtml), kSeparator,
    cmd(K::CreateFile), cmd(K::CreateFolder), kSeparator,         cmd(K::CloseTab),
    cmd(K::Reopen),     kSeparator,           cmd(K::Quit),
};
constexpr std::array kEdit{
    cmd(K::Undo),         cmd(K::Redo),      kSeparator,       cmd(K::Cut),    cmd(K::Copy),
    cmd(K::Paste),        cmd(K::SelectAll), kSeparator,       cmd(K::Find),   cmd(K::Replace),
    cmd(K::FolderSearch), kSeparator,        cmd(K::Settings), cmd(K::Keymap),
};
constexpr std::array kFormat{
    cmd(K::Bold),       cmd(K::Italic),     cmd(K::Strike),     cmd(K::InlineCode),
    cmd(K::CodeBlock),  cmd(K::Link),       kSeparator,         cmd(K::Bullet),
    cmd(K::Numbered),   kSeparator,         cmd(K::Heading, 1), cmd(K::Heading, 2),
    cmd(K::Heading, 3), cmd(K::Heading, 4), cmd(K::Heading, 5), cmd(K::Heading, 6),
    kSeparator,         cmd(K::Indent),     cmd(K::Outdent),
};
constexpr std::array kView{
    cmd(K::ToggleTree), cmd(K::ToggleOutline), cmd(K::ToggleMarkers), cmd(K::Focus),
    kSeparator,         cmd(K::SplitRight),    cmd(K::SplitDown),     cmd(K::CloseSplit),
    kSeparator,         cmd(K::NextTab),       cmd(K::PreviousTab),   cmd(K::JumpHeading),
    cmd(K::GotoLine),   cmd(K::WordCount),
};
constexpr std::array kHelp{cmd(K::Palette), cmd(K::Keymap)};

constexpr std::array kContext{
    cmd(K::Cut),    cmd(K::Copy), cmd(K::Paste),      cmd(K::SelectAll), kSeparator,   cmd(K::Bold),
    cmd(K::Italic), cmd(K::Link), cmd(K::InlineCode), kSeparator,        cmd(K::Find),
};
constexpr std::array kTab{
    cmd(K::Save),       cmd(K::CloseTab),  kSeparator,
    cmd(K::SplitRight), cmd(K::SplitDown), cmd(K::CloseSplit),
};
constexpr std::array kTree{
    cmd(K::CreateFile), cmd(K::CreateFolder), kSeparator, cmd(K::RenameFile), cmd(K::DeleteFile),
};
constexpr std::array kHeadings{
    cmd(K::Heading, 1), cmd(K::Heading, 2), cmd(K::Heading, 3),
    cmd(K::Heading, 4), cmd(K::Heading, 5), cmd(K::Heading, 6),
};

// A menu row names a kind that has its command-table row: a kind added to
// the enumeration alone has no label, shortcut or entry point to show.
template <size_t N>
constexpr bool rows_have_commands(const std::array<MenuItem, N>& items) {
    // Separators are skipped; any kind at or past kCommandKindCount fails the check and with it
    // the static_assert below.
    for (const MenuItem& item : items)
        if (item.command && static_cast<size_t>(item.command->kind) >= kCommandKindCount)
            return false;
    return true;
}
static_assert(rows_have_commands(kFile) && rows_have_commands(kEdit) &&
                  rows_have_commands(kFormat) && rows_have_commands(kView) &&
                  rows_have_commands(kHelp) && rows_have_commands(kContext) &&
                  rows_have_commands(kTab) && rows_have_commands(kTree) &&
                  rows_have_commands(kHeadings),
              "every menu row names a command of the command table");

// The order here is the menu index that first_enabled_item takes: 0 is File and 4 is Help.
const std::array<BarMenuInfo, 5> kBar{{
    {"File", "f", kFile},
    {"Edit", "e", kEdit},
    {"Format", "o", kFormat},
    {"View", "v", kView},
    {"Help", "h", kHelp},
}};

}  // namespace

// These spans view static tables, so they stay valid for the program's whole run.
std::span<const BarMenuInfo> menu_bar() {
    return kBar;
}
std::span<const MenuItem> context_menu_items() {
    return kContext;
}
std::span<const MenuItem> tab_menu_items() {
    return kTab;
}
std::span<const MenuItem> tree_menu_items() {
    return kTree;
}
std::span<const MenuItem> heading_menu_items() {
    return kHeadings;
}

// Separators and kinds without a command-table row show no shortcut.
std::string_view menu_shortcut_text(const Keymap& keymap, const MenuItem& item) {
    if (!item.command) return {};
    const CommandInfo* row = command_info_of(*item.command);
    return row != nullptr ? effective_binding(*row, keymap) : std::string_view{};
}

std::optional<size_t> first_enabled_item(const Tabs& tabs, const WorkspaceState& workspace,
                                         size_t menu) {
    auto bar = menu_bar();
    // An out-of-range menu index yields nullopt rather than reading past the bar.
    if (menu >= bar.size()) return std::nullopt;
    const auto& items = bar[menu].items;
    // Separators are skipped: in Edit, with Undo and Redo disabled but Cut enabled, the result is
    // 3.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].command && command_enabled(tabs, workspace, items[i].command->kind)) return i;
    // nullopt when every row is disabled or a separator.
    return std::nullopt;
}

}  // namespace tsry
