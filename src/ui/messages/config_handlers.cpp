#include "ui/messages/config_handlers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/config_threads/config_threads.h"
#include "render/fonts/ui_fonts.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/session/session_state.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/shell_context.h"
#include "ui/state/startup_options.h"

namespace tsry {
namespace {

// Settings read from a valid settings.toml take effect everywhere.
void install_read_settings(Config& config, Effects& fx, Settings settings) {
    install_settings(config, std::move(settings));
    config.settings_file_invalid = false;
    fx.relayout = true;
    fx.theme = true;
}

void settings_error(Config& config, Effects& fx, const std::string& text, bool file_invalid) {
    // Until the file reads again, changes stay in memory: writing now would
    // replace the user's file with the settings in force. A file that does
    // not exist (could not be created, or was deleted) has nothing to lose.
    config.settings_file_invalid = file_invalid;
    set_status(fx, "Settings error: " + text);
}

// The recent folders survive a run that opens its file argument or keeps
// text typed before the configuration came: otherwise the next session write
// would forget them.
void take_recent(WorkspaceState& workspace, const Session& session) {
    workspace.recent_folders.clear();
    workspace.recent_folders = session.recent;
}

// A document edited since the exit was asked for: its edits would be lost.
bool edited_since_exit_request(const SessionWrites& writes, const Tabs& tabs) {
    const auto& before = writes.exit_revisions;
    for (const auto& [id, d] : tabs.documents) {
        if (!document_dirty(d)) continue;
        auto it = std::find_if(before.begin(), before.end(),
                               [id = id](const auto& entry) { return entry.first == id; });
        if (it == before.end() || it->second != d.buffer.revision) return true;
    }
    return false;
}

}  // namespace

void handle(ModalState& modal, Screen& screen, Effects& fx, msg::SystemFontsLoaded m) {
    std::vector<std::string> families;
    for (const FaceInfo& face : m.fonts.faces)
        families.insert(families.end(), face.families.begin(), face.families.end());
    std::sort(families.begin(), families.end());  // byte order: upper case before lower
    families.erase(std::unique(families.begin(), families.end()), families.end());
    modal.font_families = std::move(families);

    screen.font_system = make_font_system(ui_locale, std::move(m.fonts));
    screen.canvas = Framebuffer{};  // its glyph images came from the old fonts
    screen.measure_cache.clear();
    fx.relayout = true;  // the interface texts and every layout too
}

void handle(ShellContext& c, PanelState& panels, const std::vector<std::string>& args,
            msg::ConfigLoaded m) {
    if (!m.settings.ok()) {
        // Nothing of the session is applied, nor the file argument opened:
        // the run goes on with the defaults until the settings read again.
        settings_error(c.config, c.fx, m.settings.error(), m.file_invalid);
        return;
    }
    install_read_settings(c.config, c.fx, std::move(m.settings).value());

    const std::optional<std::string> file = file_argument(args);
    // Text typed before the configuration arrived must not be replaced.
    if (any_dirty(c.tabs) || file) {
        if (m.session) take_recent(c.workspace, *m.session);
        if (!any_dirty(c.tabs)) open_file_path(c.tabs, c.workspace, c.services, c.fx, *file);
        return;
    }
    if (m.session) apply_session(c, panels, std::move(*m.session));
}

void handle(SessionWrites& w, const Tabs& tabs, ModalState& modal, Effects& fx, LoopControl& loop,
            msg::SessionSaved m) {
    const bool exit_write = w.exit_after_session && m.sequence == w.exit_ticket;
    if (!exit_write) {
        // A periodic write: its outcome never starts or stops an exit.
        if (m.error) {
            set_status(fx, "Cannot save session: " + *m.error);
        } else if (w.failed_exit != 0 && m.sequence > w.failed_exit) {
            w.failed_exit = 0;  // the folder takes writes again
        }
        return;
    }
    w.exit_ticket = 0;
    if (m.error) {
        w.exit_after_session = false;
        w.failed_exit = m.sequence;
        set_status(fx, "Cannot save session: " + *m.error +
                           " \u2014 quit again to exit without saving the session");
        return;
    }
    if (edited_since_exit_request(w, tabs)) {
        w.exit_after_session = false;
        modal.overlay = fresh_overlay(ov::UnsavedExit{});
        fx.redraw = true;
        return;
    }
    loop.exit();
}

void handle(Config& config, msg::SettingsWatchStarted m) {
    config.settings_watch = std::move(m.watcher);
}

void handle(Config& config, const AppServices& services, msg::SettingsFileChanged) {
    const uint64_t sequence = ++config.settings_reloads_started;
    spawn(services, [storage = config.storage, sequence, proxy = services.proxy] {
        reload_settings_thread(storage, [&](ConfigMessage m) {
            if (auto* r = std::get_if<msg::SettingsReloaded>(&m)) r->sequence = sequence;
            std::visit([&](auto&& x) { proxy.post(AppMessage{std::move(x)}); }, std::move(m));
        });
    });
}

void handle(Config& config, Effects& fx, msg::SettingsReloaded m) {
    // Reloads finish in any order; one started before the last one applied
    // read an older file.
    if (m.sequence != 0) {
        if (m.sequence <= config.settings_reload_applied) return;
        config.settings_reload_applied = m.sequence;
    }
    if (!m.settings.ok()) {
        settings_error(config, fx, m.settings.error(), m.file_invalid);
        return;
    }
    Settings read = std::move(m.settings).value();
    read.system_light = config.settings.system_light;
    if (read == config.settings) {
        // Mostly the program's own write coming back: nothing to redo.
        config.settings_file_invalid = false;
        return;
    }
    install_read_settings(config, fx, std::move(read));
}

}  // namespace tsry
