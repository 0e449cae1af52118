// Find and replace: the current match or all of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/state/overlay.h"

namespace tsry {

struct ShellContext;

// Replaces the selected match or every match of the find-and-replace overlay in the active
// document. Refused while the document is still loading (or failed to); a replace-all while one
// runs for the same document is ignored. Which matches a replace changes.
enum class ReplaceScope : uint8_t { Selected, All };

void replace_action(ShellContext& c, ReplaceScope scope);

// The status line while a replace-all runs.
inline constexpr std::string_view kReplacingAll = "Replacing all matches…";

// The row of the first match starting at or after from, else the last row
// (0 when there is none).
uint64_t first_match_from(const std::vector<OverlayEntry>& rows, uint64_t from);

}  // namespace tsry
