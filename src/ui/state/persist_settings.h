// Saving the settings after a change: settings.toml is written on a thread
// and everything laid out with the old settings is laid out again.
#pragma once

#include <string_view>

namespace tsry {

struct AppServices;
struct Config;
struct Effects;

// Writes the current settings to settings.toml on a thread and redraws with
// them. While the file on disk is known to be invalid the change stays in
// memory, so the user's file is not replaced by defaults.
void persist_settings(const Config& config, const AppServices& services, Effects& fx);

// The status text shown when a settings change is kept in memory only.
inline constexpr std::string_view kSettingsNotSaved =
    "Not saved: settings.toml has an error. Fix the file first; this change lasts until you quit.";

}  // namespace tsry
