#include "ui/messages/config_handlers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/config_threads/config_threads.h"
#include "render/fonts/ui_fonts.h"
#include "ui/documents/open.h"
#include "ui/overlay/overlay_state.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/startup_options.h"
#include "ui/state/window_services.h"

namespace tsry {
namespace {

bool any_dirty(const App& app) {
    return std::any_of(app.documents.begin(), app.documents.end(),
                       [](const auto& entry) { return document_dirty(entry.second); });
}

void clear_every_layout(App& app) {
    for (auto& [id, d] : app.documents) clear_layout_cache(d.view);
}

// Settings read from a valid settings.toml take effect everywhere.
void install_read_settings(App& app, Settings settings) {
    install_settings(app, std::move(settings));
    app.settings_file_invalid = false;
    app.screen.ui_text_cache.clear();
    clear_every_layout(app);
    apply_window_theme(app);
}

void settings_error(App& app, const std::string& text, bool file_invalid) {
    // Until the file reads again, changes stay in memory: writing now would
    // replace the user's file with the settings in force. A file that does
    // not exist (could not be created, or was deleted) has nothing to lose.
    app.settings_file_invalid = file_invalid;
    app.status = "Settings error: " + text;
}

// The recent folders survive a run that does not restore the session:
// otherwise the next session write would forget them.
void take_recent(App& app, const Session& session) {
    app.workspace.recent_folders.clear();
    for (const auto& folder : session.recent)
        app.workspace.recent_folders.push_back(folder.string());
}

// A document edited since the exit was asked for: its edits would be lost.
bool edited_since_exit_request(const App& app) {
    const auto& before = app.session_writes.exit_revisions;
    for (const auto& [id, d] : app.documents) {
        if (!document_dirty(d)) continue;
        auto it = std::find_if(before.begin(), before.end(),
                               [id = id](const auto& entry) { return entry.first == id; });
        if (it == before.end() || it->second != d.buffer.revision) return true;
    }
    return false;
}

}  // namespace

void handle(App& app, LoopControl&, msg::SystemFontsLoaded m) {
    std::vector<std::string> families;
    for (const FaceInfo& face : m.fonts.faces)
        families.insert(families.end(), face.families.begin(), face.families.end());
    std::sort(families.begin(), families.end());  // byte order: upper case before lower
    families.erase(std::unique(families.begin(), families.end()), families.end());
    app.modal.font_families = std::move(families);

    Screen& s = app.screen;
    s.font_system = make_font_system(ui_locale, std::move(m.fonts));
    s.canvas = Framebuffer{};  // its glyph images came from the old fonts
    s.ui_text_cache.clear();
    s.measure_cache.clear();
    clear_every_layout(app);
}

void handle(App& app, LoopControl&, msg::ConfigLoaded m) {
    if (!m.settings.ok()) {
        settings_error(app, m.settings.error(), m.file_invalid);
        if (m.session) take_recent(app, *m.session);
        return;
    }
    install_read_settings(app, std::move(m.settings).value());

    const std::optional<std::string> file = file_argument(app.args);
    // Text typed before the configuration arrived must not be replaced.
    if (any_dirty(app) || file) {
        if (m.session) take_recent(app, *m.session);
        if (!any_dirty(app)) open_file_path(app, *file);
        return;
    }
    if (m.session) apply_session(app, std::move(*m.session));
}

void handle(App& app, LoopControl& loop, msg::SessionSaved m) {
    SessionWrites& w = app.session_writes;
    const bool exit_write = app.exit_after_session && m.sequence == w.exit_ticket;
    if (!exit_write) {
        // A periodic write: its outcome never starts or stops an exit.
        if (m.error) {
            app.status = "Cannot save session: " + *m.error;
        } else if (w.failed_exit != 0 && m.sequence > w.failed_exit) {
            w.failed_exit = 0;  // the folder takes writes again
        }
        return;
    }
    w.exit_ticket = 0;
    if (m.error) {
        app.exit_after_session = false;
        w.failed_exit = m.sequence;
        app.status = "Cannot save session: " + *m.error +
                     " \u2014 quit again to exit without saving the session";
        return;
    }
    if (edited_since_exit_request(app)) {
        app.exit_after_session = false;
        open_overlay(app, ov::UnsavedExit{});
        return;
    }
    loop.exit();
}

void handle(App& app, LoopControl&, msg::SettingsWatchStarted m) {
    app.settings_watch = std::move(m.watcher);
}

void handle(App& app, LoopControl&, msg::SettingsFileChanged) {
    const uint64_t sequence = ++app.settings_reloads_started;
    spawn(app, [storage = app.config_storage, sequence, proxy = app.proxy] {
        reload_settings_thread(storage, [&](ConfigMessage m) {
            if (auto* r = std::get_if<msg::SettingsReloaded>(&m)) r->sequence = sequence;
            std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
        });
    });
}

void handle(App& app, LoopControl&, msg::SettingsReloaded m) {
    // Reloads finish in any order; one started before the last one applied
    // read an older file.
    if (m.sequence != 0) {
        if (m.sequence <= app.settings_reload_applied) return;
        app.settings_reload_applied = m.sequence;
    }
    if (!m.settings.ok()) {
        settings_error(app, m.settings.error(), m.file_invalid);
        return;
    }
    Settings read = std::move(m.settings).value();
    read.system_light = app.settings.system_light;
    if (read == app.settings) {
        // Mostly the program's own write coming back: nothing to redo.
        app.settings_file_invalid = false;
        return;
    }
    install_read_settings(app, std::move(read));
}

}  // namespace tsry
