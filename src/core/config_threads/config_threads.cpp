// Bodies of the configuration threads and their detached starters.
#include "core/config_threads/config_threads.h"

#include <utility>

#include "base/check.h"
#include "base/utf8.h"
#include "core/storage/workspace_path.h"
#include "platform/threads/detached_thread.h"

namespace tsry {
namespace {

// Runs body on a new detached thread; a thread that cannot start ends the
// program, since its caller would wait for its message forever.
template <class F>
void start_detached(F body, const char* what) {
    if (!start_detached_thread(std::move(body))) invariant_failed(what);
}

// settings.toml read, or created when missing; existing: the file is there.
SettingsResult read_or_create_settings(const StorageBackend& storage, bool& existing) {
    Result<Rope> text = load_blocking(storage, kSettingsFile);
    // existing is true when the file was read, or failed for any reason other than NotFound (a
    // permission error, say), so only a truly missing file leads to creating one.
    existing = text.ok() || text.error().kind != IoErrorKind::NotFound;
    if (text.ok()) return parse_settings(text->to_string());
    // A file that is there but cannot be read is reported as an error and never overwritten with
    // first-start settings.
    if (existing) return Err{text.error().display()};
    Settings fresh = first_start_settings();
    // The first-start settings are written before they are returned; if that write fails the error
    // is returned instead, with existing still false.
    Status<> written =
        storage.write_atomically(kSettingsFile, Rope::from_text(settings_to_toml(fresh)));
    if (!written.ok()) return Err{written.error().display()};
    return fresh;
}

// session.toml when it exists and reads as a session; every failure is quiet.
std::optional<Session> read_session(const StorageBackend& storage) {
    Result<Rope> text = load_blocking(storage, kSessionFile);
    if (!text.ok()) return std::nullopt;
    Result<Session, std::string> session = parse_session(text->to_string());
    if (!session.ok()) return std::nullopt;
    return std::move(session).value();
}

}  // namespace

bool is_settings_path(std::string_view relative) {
    RelativePath path = parse_relative_path(relative);
    return path.relative && path.names.size() == 1 && path.names[0] == kSettingsFile;
}

void load_config_thread(const SharedStorage& storage, const ConfigSink& post) {
    bool existing = false;
    SettingsResult settings = read_or_create_settings(*storage, existing);
    // Only an existing file is marked invalid: a missing file whose creation failed is not the
    // user's file, so a later settings change may still write it.
    const bool file_invalid = existing && !settings.ok();
    std::optional<Session> session = read_session(*storage);
    // ConfigLoaded is posted before the watch is created, so no change notice from this watch can
    // reach the UI thread ahead of it.
    post(msg::ConfigLoaded{std::move(settings), std::move(session), file_invalid});

    // Lost events may have held an edit of settings.toml: it is read again.
    Result<WatchHandle> watch = storage->watch([post](const WatchChange& change) {
        if (change.kind == WatchChange::Kind::Missed || is_settings_path(change.path))
            post(msg::SettingsFileChanged{});
    });
    // A watch that fails to start is dropped without a message; on success the handle moves to the
    // UI thread, which then owns the watching.
    if (watch.ok()) post(msg::SettingsWatchStarted{std::move(watch).value()});
}

void reload_settings_thread(const SharedStorage& storage, const ConfigSink& post) {
    Result<Rope> text = load_blocking(*storage, kSettingsFile);
    if (!text.ok()) {
        const bool gone = text.error().kind == IoErrorKind::NotFound;
        // sequence stays 0 here for the UI thread to number. A read error on a file that exists
        // sets file_invalid; NotFound does not.
        post(msg::SettingsReloaded{Err{text.error().display()}, 0, !gone});
        return;
    }
    SettingsResult parsed = parse_settings(text->to_string());
    const bool invalid = !parsed.ok();
    // A file that reads but does not parse exists, so a parse error also sets file_invalid.
    post(msg::SettingsReloaded{std::move(parsed), 0, invalid});
}

void save_settings_thread(const SharedStorage& storage, const WriteTicket& ticket, const Rope& text,
                          const ConfigSink& post) {
    // The by-reference lambda runs inside write_if_newest, under its lock, before the call
    // returns. An empty result means a newer ticket superseded this write, and nothing is posted.
    std::optional<Status<>> written = ticket.order->write_if_newest(
        ticket.number, [&] { return storage->write_atomically(kSettingsFile, text); });
    if (written && !written->ok()) {
        post(msg::Status{"Cannot save settings: " + written->error().display()});
    }
}

void save_session_thread(const SharedStorage& storage, const WriteTicket& ticket,
                         const std::string& text, const ConfigSink& post) {
    std::optional<Status<>> written =
        ticket.order->write_if_newest(ticket.number, [&]() -> Status<> {
            // Rope::from_text stops the program on invalid UTF-8; refuse it instead.
            if (check_utf8(text).state != Utf8State::Complete) {
                return Err{
                    IoError::make(IoErrorKind::InvalidData, "The session text is not UTF-8")};
            }
            return storage->write_atomically(kSessionFile, Rope::from_text(text));
        });
    // One SessionSaved is posted even when the write was skipped (error then unset), so every
    // ticket gets exactly one answer.
    msg::SessionSaved saved;
    saved.sequence = ticket.number;
    if (written && !written->ok()) saved.error = written->error().display();
    post(std::move(saved));
}

void start_save_settings(SharedStorage storage, WriteTicket ticket, Rope text, ConfigSink post) {
    // Every argument is moved into the closure, which owns them for the detached thread's life,
    // since the caller's values may be gone once this returns.
    start_detached(
        [storage = std::move(storage), ticket = std::move(ticket), text = std::move(text),
         post = std::move(post)] { save_settings_thread(storage, ticket, text, post); },
        "cannot start the settings save thread");
}

}  // namespace tsry
