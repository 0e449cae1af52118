// The 56 command rows and the lookups over them.
#include "core/config/command_table.h"

#include "core/config/shortcut.h"

namespace tsry {
namespace {

// Rows 0-18 have kind = row, the heading rows 19-24 share kind 19, and rows
// 25-55 have kind = row - 5.
constexpr bool table_is_consistent() {
    for (size_t row = 0; row < kCommandTable.size(); ++row) {
        auto kind = static_cast<size_t>(kCommandTable[row].kind);
        // Example: row 30 (indent) must hold kind 25, which is Indent, and row 55 must hold kind
        // 50, which is Quit.
        size_t want = row < 19 ? row : row < 25 ? 19 : row - 5;
        if (kind != want) return false;
        // Only the six heading rows may carry a non-zero level.
        if ((row >= 19 && row < 25) != (kCommandTable[row].level != 0)) return false;
        // Heading levels follow row order: row 19 is level 1 and row 24 is level 6.
        if (row >= 19 && row < 25 && kCommandTable[row].level != row - 18) return false;
    }
    return true;
}
// This is checked at compile time, so reordering the rows or the kinds stops the build instead of
// sending a key to the wrong command.
static_assert(table_is_consistent());
static_assert(static_cast<int>(CommandKind::Quit) == 50);

// The parsed current binding of a row, or nullopt when it is empty or invalid.
std::optional<Shortcut> parsed_binding(const CommandInfo& row, const Keymap& keymap) {
    auto parsed = parse_shortcut(effective_binding(row, keymap));
    if (!parsed.ok()) return std::nullopt;
    // The parsed value is itself optional, so a binding that parses to no shortcut passes through
    // as nullopt.
    return std::move(*parsed);
}

}  // namespace

std::span<const CommandInfo, kCommandCount> command_table() {
    return kCommandTable;
}

const CommandInfo* command_info(CommandKind kind, uint8_t level) {
    if (kind == CommandKind::Heading) {
        // A level of 0 or above 6 matches no heading row and yields nullptr.
        for (const auto& row : kCommandTable)
            if (row.kind == kind && row.level == level) return &row;
        return nullptr;
    }
    for (const auto& row : kCommandTable)
        if (row.kind == kind) return &row;
    return &kCommandTable[0];
}

std::string_view effective_binding(const CommandInfo& row, const Keymap& keymap) {
    // Keymap is keyed by std::string with the default comparator, so the id is copied to look it
    // up.
    auto it = keymap.find(std::string(row.id));
    return it != keymap.end() ? std::string_view(it->second) : row.default_shortcut;
}

CompiledKeymap compile_keymap(const Keymap& keymap) {
    CompiledKeymap out;
    // Rows are visited in table order, and rows without a usable binding are dropped. On a
    // duplicate binding the earliest row wins: if both open_folder and bold are Ctrl+O,
    // open_folder is found.
    for (const auto& row : kCommandTable) {
        auto bound = parsed_binding(row, keymap);
        if (bound)
            out.push_back(KeyBinding{std::move(bound->key), bound->ctrl, bound->shift, bound->alt,
                                     CommandRef{row.kind, row.level}});
    }
    return out;
}

std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const CompiledKeymap& keymap) {
    // Stored keys are lower case, so only the key name is folded. The modifier flags must match
    // exactly, so Ctrl+Shift+S never triggers a Ctrl+S binding.
    const std::string key = lower_key_text(key_name);
    for (const KeyBinding& b : keymap)
        if (b.key == key && b.ctrl == ctrl && b.shift == shift && b.alt == alt) return b.command;
    return std::nullopt;
}

std::optional<CommandRef> command_for_key(std::string_view key_name, bool ctrl, bool shift,
                                          bool alt, const Keymap& keymap) {
    // This compiles the whole map for this one lookup.
    return command_for_key(key_name, ctrl, shift, alt, compile_keymap(keymap));
}

std::vector<const CommandInfo*> shortcut_conflicts(std::string_view id, std::string_view new_text,
                                                   const Keymap& keymap) {
    std::vector<const CommandInfo*> out;
    auto wanted = parse_shortcut(new_text);
    if (!wanted.ok() || !wanted->has_value()) return out;
    for (const auto& row : kCommandTable) {
        // Skipping the command's own row means that keeping its current shortcut reports no
        // conflict.
        if (row.id == id) continue;
        auto bound = parsed_binding(row, keymap);
        if (bound && *bound == **wanted) out.push_back(&row);
    }
    return out;
}

}  // namespace tsry
