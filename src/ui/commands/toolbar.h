// The editor toolbar's buttons as one fixed table beside the menus: each row
// a command (or the heading menu, or a separator), its label's text style and
// the format at the caret that shows it pressed. The painter lays the rows
// out; it does not decide what they are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/config/command_table.h"
#include "core/styling/format_state.h"

namespace tsry {

// The format at the caret that shows a button pressed.
enum class ToolbarPress : uint8_t { Never, Heading, Bold, Italic, Strike, Bullet, Numbered, Code };

// What a button does.
enum class ToolbarKind : uint8_t {
    Command,      // runs its command
    HeadingMenu,  // opens the heading menu; its label names the caret's heading level
    Separator,    // a thin line between groups
};

struct ToolbarButton {
    ToolbarKind kind = ToolbarKind::Separator;
    std::string_view label;
    CommandKind command = CommandKind::Bold;  // for ToolbarKind::Command
    uint8_t text_style = 0;                   // kRegular, kBold or kItalic
    ToolbarPress pressed = ToolbarPress::Never;
};

std::span<const ToolbarButton> toolbar_buttons();

// Whether the button shows pressed with this format at the caret.
bool toolbar_pressed(ToolbarPress when, const FormatState& format);

}  // namespace tsry
