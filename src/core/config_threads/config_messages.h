// The messages the configuration and export threads post to the UI thread.
// The shell folds these structs into its own message variant; here they
// travel as ConfigMessage through a ConfigSink callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "base/result.h"
#include "core/config/session.h"
#include "core/config/settings.h"
#include "core/storage/storage_backend.h"

namespace tsry {

// Settings read from settings.toml, or the text of what went wrong (an
// IoError's display text or the first validation message).
using SettingsResult = Result<Settings, std::string>;

namespace msg {

// A line for the status bar.
struct Status {
    std::string text;  // shown as is
};

// The result of the start-up read of both configuration files.
struct ConfigLoaded {
    SettingsResult settings;         // the settings, or why there are none
    std::optional<Session> session;  // unset when session.toml is missing or unusable
    // The error is about a settings.toml that exists (unreadable or invalid):
    // the user's file, which a settings change must not replace.
    bool file_invalid = false;
};

// The configuration folder is being watched; dropping the handle ends it.
struct SettingsWatchStarted {
    WatchHandle watcher;  // move-only
};

// Something changed settings.toml on disk.
struct SettingsFileChanged {};

// The result of re-reading settings.toml after an outside change.
struct SettingsReloaded {
    SettingsResult settings;    // the settings, or why there are none
    uint64_t sequence = 0;      // start order of the reload, numbered by the UI thread
    bool file_invalid = false;  // as in ConfigLoaded; false when the file is gone
};

// The answer to one session.toml write.
struct SessionSaved {
    std::optional<std::string> error;  // unset on success (or when a newer write superseded it)
    uint64_t sequence = 0;             // the ticket number the write was started with
};

}  // namespace msg

using ConfigMessage =
    std::variant<msg::Status, msg::ConfigLoaded, msg::SettingsWatchStarted,
                 msg::SettingsFileChanged, msg::SettingsReloaded, msg::SessionSaved>;

// Posts a message to the UI thread; called from background threads and the
// watcher's thread, so it must be safe to call from any thread.
using ConfigSink = std::function<void(ConfigMessage)>;

}  // namespace tsry
