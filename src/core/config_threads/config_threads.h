// The configuration threads: short-lived threads that read, create, watch
// and write settings.toml and session.toml in the configuration folder and
// report each outcome as one message. Each *_thread function is a thread's
// body (callable directly, as the tests do); each start_* runs it on a new
// detached thread. Failing to start a thread ends the program.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/buffer/rope.h"
#include "core/config_threads/config_messages.h"
#include "core/config_threads/write_order.h"
#include "core/storage/storage_backend.h"

namespace tsry {

inline constexpr std::string_view kSettingsFile = "settings.toml";
inline constexpr std::string_view kSessionFile = "session.toml";

using SharedStorage = std::shared_ptr<const StorageBackend>;

// True when a watched relative path names settings.toml in the storage root
// (compared name by name, so "./settings.toml" matches and "a/settings.toml"
// does not).
bool is_settings_path(std::string_view relative);

// Reads settings.toml (creating it with the first-start settings when it does
// not exist) and session.toml, posts ConfigLoaded, then starts watching the
// folder and posts SettingsWatchStarted. The watch posts SettingsFileChanged
// for every change of settings.toml and when changes were missed; a watch that cannot start posts
// nothing.
void load_config_thread(const SharedStorage& storage, const ConfigSink& post);

// Re-reads settings.toml and posts SettingsReloaded; a missing file is an
// error here and is not created again.
void reload_settings_thread(const SharedStorage& storage, const ConfigSink& post);

// Writes text as settings.toml unless a newer settings write was asked for;
// posts Status "Cannot save settings: {}" when the write fails, else nothing.
void save_settings_thread(const SharedStorage& storage, const WriteTicket& ticket, const Rope& text,
                          const ConfigSink& post);

// Writes text as session.toml unless a newer session write was asked for,
// and always posts exactly one SessionSaved carrying the ticket's number.
void save_session_thread(const SharedStorage& storage, const WriteTicket& ticket,
                         const std::string& text, const ConfigSink& post);

void start_save_settings(SharedStorage storage, WriteTicket ticket, Rope text, ConfigSink post);

}  // namespace tsry
