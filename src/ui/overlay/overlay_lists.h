// Filling the overlay's rows: at once for commands and fonts; on search
// threads for files, headings, text matches and recent folders (whose check
// on disk may block on a dead mount, so it never runs on the UI thread).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/command_table.h"
#include "core/config/settings.h"
#include "ui/state/overlay.h"

namespace tsry {

struct ShellContext;

// Rebuilds the open overlay's rows from its query, or starts the search that
// will deliver them; nothing when no overlay is open.
void refresh_overlay(ShellContext& c);

// The same after a workspace scan: go to file keeps its rows and selection
// until the new rows arrive, and then keeps the selection on the same path
// (Enter still opens the file that was highlighted). Other kinds refresh as
// refresh_overlay does.
void refresh_overlay_keeping_selection(ShellContext& c);

// One row of the command table for a command list (CommandPalette,
// HeadingLevel or KeyboardShortcuts): its score and entry, or none when the
// row is not listed. detail is the current shortcut text (the key map's
// entry, even an empty one, else the default).
std::optional<std::pair<int32_t, OverlayEntry>> command_row(const CommandInfo& row,
                                                            std::string_view query,
                                                            const Keymap& keymap,
                                                            const OverlayKind& kind);

// Every listed row: in table order for an empty query, else by score
// (descending, stable).
std::vector<OverlayEntry> command_rows(std::string_view query, const Keymap& keymap,
                                       const OverlayKind& kind);

// The font chooser's rows for the font setting key: the first 100 families
// in list order that match. A key whose name does not end in "font" lists
// nothing.
std::vector<OverlayEntry> font_rows(std::span<const std::string> families, std::string_view query,
                                    SettingKey key);

}  // namespace tsry
