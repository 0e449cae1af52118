// The desktop's light/dark preference, read from the freedesktop settings
// portal (org.freedesktop.appearance color-scheme).
#pragma once

#include <optional>

namespace tsry {

// true: light, false: dark, none: no preference or no portal answered.
std::optional<bool> query_portal_light_theme();

}  // namespace tsry
