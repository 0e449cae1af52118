// The command dispatcher: every user command, from keys, menus, the palette
// and buttons, runs through run_command; command_enabled greys out menu rows
// and palette entries by the same rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/config/command_table.h"

namespace tsry {

struct App;
struct AppServices;
struct Effects;
struct Tabs;
struct WorkspaceState;

// Runs one command (level: the heading level of Heading, else 0): arms the
// session deadline, runs the command's body, then updates the title and
// requests a redraw.
void run_command(App& app, CommandKind kind, uint8_t level);

// What an entry point does last with the effects its handlers recorded:
// applies them, writes session.toml when they ask, then runs the commands
// they queued (each with effects of its own).
void finish_effects(App& app, Effects& fx);

// Whether the command may run now.
bool command_enabled(const Tabs& tabs, const WorkspaceState& workspace, CommandKind kind);

// Opens an http, https or mailto link with the desktop's opener; true when
// the opener started.
bool open_link(const AppServices& services, std::string_view url);

}  // namespace tsry
