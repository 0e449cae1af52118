// The command dispatcher: every user command, from keys, menus, the palette
// and buttons, runs through run_command; command_enabled greys out menu rows
// and palette entries by the same rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/config/command_table.h"

namespace tsry {

struct App;

// Runs one command (level: the heading level of Heading, else 0), then
// updates the title and requests a redraw.
void run_command(App& app, CommandKind kind, uint8_t level);

// Whether the command may run now.
bool command_enabled(const App& app, CommandKind kind);

// Opens an http, https or mailto link with the desktop's opener; true when
// the opener started.
bool open_link(App& app, std::string_view url);

}  // namespace tsry
