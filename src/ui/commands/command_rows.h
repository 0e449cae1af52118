// One row per command kind: its name and texts (its row of the command table:
// id, label, default shortcut), when it may run, its entry point, and what
// its check mark shows. Menus, the toolbar, the palette, tooltips and buttons
// name a command by its kind and take its label, availability and check mark
// from its row; run_command runs the row's entry point. The rows are in dispatch.cpp, checked at
// compile time against the kind numbering and the command table.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/config/command_table.h"

namespace tsry {

struct App;
struct CommandCall;
struct Effects;

// When a command is available (menus grey out the others).
enum class Availability : uint8_t {
    Always,
    DiskVersion,  // the active document holds a disk version
    ClosedTabs,   // the closed-tab stack is not empty
    Selection,    // the active document has a non-empty selection
    Document,     // there is an active document
    TargetPath,   // rename and delete have a target path
};

// The state a toggle command's check mark shows: a menu row of it is
// checked while that state is on.
enum class CheckMark : uint8_t {
    None,          // not a toggle: never checked
    TreeShown,     // the folder tree panel is switched on
    OutlineShown,  // the outline panel is switched on
    MarkersShown,  // the setting that shows the syntax markers is on
    FullScreen,    // the window is full screen (focus mode)
};

// A command's entry point: hands its body the parts of the App it takes.
using CommandBody = void (*)(App&, Effects&, const CommandCall&);

struct CommandRow {
    const CommandInfo* info = nullptr;  // its command-table row (Heading: level 1's)
    Availability availability = Availability::Always;
    CommandBody run = nullptr;
    CheckMark check_mark = CheckMark::None;
    bool named = false;  // its id names a command-table row (info is that row)

    constexpr CommandKind kind() const { return info->kind; }
};

// The row of a kind; nullptr for a value beyond the table (a stray byte from
// a menu or palette row).
const CommandRow* command_row(CommandKind kind);

// The command-table row a command shows: for Heading the row of its level
// (nullptr when no row has it), else its kind's row; nullptr for a kind
// beyond the table.
const CommandInfo* command_info_of(CommandRef command);

// The label a menu row, tooltip or button shows for the command; empty when
// command_info_of has no row.
std::string_view command_label(CommandRef command);

// Whether a menu row of the command shows its check mark in this state of
// the app; false for a command without one and for a kind beyond the table.
bool command_checked(const App& app, CommandKind kind);

}  // namespace tsry
