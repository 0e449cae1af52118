/*
 * Holds the toolbar as one constexpr table of buttons in display order, with separators between
 * groups, and checks at compile time that each button's command is inside the command table.
 * toolbar_buttons returns a view of that table, and toolbar_pressed turns a button's press rule
 * into one flag of the caret's FormatState.
 */
#include "ui/commands/toolbar.h"

#include <array>

#include "ui/gui/widgets.h"

namespace tsry {
namespace {

using K = CommandKind;
using P = ToolbarPress;
using T = ToolbarKind;

// A default-built ToolbarButton is a Separator with no label that is never pressed, so this one
// value fills every gap between groups.
constexpr ToolbarButton kSeparator{};

constexpr std::array kButtons{
    ToolbarButton{T::HeadingMenu, "Heading", K::Heading, kRegular, P::Heading},
    kSeparator,
    ToolbarButton{T::Command, "B", K::Bold, kBold, P::Bold},
    ToolbarButton{T::Command, "I", K::Italic, kItalic, P::Italic},
    ToolbarButton{T::Command, "S", K::Strike, kRegular, P::Strike},
    kSeparator,
    ToolbarButton{T::Command, "\u2022 List", K::Bullet, kRegular, P::Bullet},
    ToolbarButton{T::Command, "1. List", K::Numbered, kRegular, P::Numbered},
    kSeparator,
    ToolbarButton{T::Command, "</>", K::CodeBlock, kRegular, P::Code},
    ToolbarButton{T::Command, "Link", K::Link, kRegular, P::Never},
    ToolbarButton{T::Command, "Find", K::Find, kRegular, P::Never},
};

// A button names a kind that has its command-table row, as menu rows do.
constexpr bool buttons_have_commands() {
    for (const ToolbarButton& b : kButtons)
        if (static_cast<size_t>(b.command) >= kCommandKindCount) return false;
    return true;
}
// Stops the build, not the run, when any button's command casts to an index at or past
// kCommandKindCount.
static_assert(buttons_have_commands(), "every toolbar button names a command of the command table");

}  // namespace

std::span<const ToolbarButton> toolbar_buttons() {
    return kButtons;
}

bool toolbar_pressed(ToolbarPress when, const FormatState& format) {
    switch (when) {
        case P::Never:
            return false;
        case P::Heading:
            // Any nonzero level counts, so the Heading button shows pressed for every heading
            // level.
            return format.heading_level != 0;
        case P::Bold:
            return format.bold;
        case P::Italic:
            return format.italic;
        case P::Strike:
            return format.strikethrough;
        case P::Bullet:
            return format.bullet;
        case P::Numbered:
            return format.numbered;
        case P::Code:
            return format.code;
    }
    return false;
}

}  // namespace tsry
