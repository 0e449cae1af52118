// AppServices: what the App needs from outside itself — the clock, a way to
// start background tasks, storage for a folder, fonts, and the platform
// seams (clipboard, file dialogs, links). The program passes the real ones
// (`system_services`); a test passes doubles, runs tasks inline or holds
// them, and injects failures. Once the App is built they also hold its ways
// out: the proxy that posts messages back to the UI thread, the Markdown
// worker's request channel and the clipboard client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "core/markdown/markdown_worker.h"
#include "core/storage/storage_backend.h"
#include "platform/clipboard/clipboard.h"
#include "platform/window/clock.h"
#include "render/text/font_system.h"
#include "ui/state/app_message.h"

namespace tsry {

using Task = std::function<void()>;

struct AppServices {
    const TimeSource* clock = nullptr;  // the event loop's clock; never null in a built App
    // Runs a task on a new detached thread. Failing to start one ends the
    // program (a program that cannot start threads cannot save).
    std::function<void(Task)> spawn;
    // Runs a task that only frees memory on a thread kept for it, so that
    // letting go of a value costs no thread start. Unset: spawn.
    std::function<void(Task)> release;
    // Storage rooted at an absolute folder.
    std::function<std::shared_ptr<const StorageBackend>(const std::string& root)> open_storage;
    // The five interface fonts, loaded at start-up.
    std::function<FontSystem()> load_fonts;
    // The folder that holds settings.toml and session.toml.
    std::string config_folder;
    // The TSRY_SCALE value, when set.
    std::optional<std::string> scale_env;
    // The clipboard client, made on first use.
    std::function<std::unique_ptr<Clipboard>()> make_clipboard;
    // Shows a native file dialog and waits for it (called on a dialog
    // thread): the chosen path, none when cancelled, or why it could not be
    // shown.
    std::function<Result<std::optional<std::string>, std::string>(FileDialogKind)> file_dialog;
    // Hands a URL to the desktop's opener; true when it started.
    std::function<bool(const std::string& url)> open_url;

    // Set by new_app.
    AppProxy proxy;                        // posts AppMessages to the UI thread from any thread
    AnalysisSender markdown_requests;      // requests to the Markdown worker thread
    std::unique_ptr<Clipboard> clipboard;  // made on first use, kept for the run
};

// The current instant of the App's clock.
inline Instant now(const AppServices& services) {
    return services.clock->now();
}

// Hands a task to a detached thread (or whatever the services run it on).
inline void spawn(const AppServices& services, Task task) {
    services.spawn(std::move(task));
}

// The real services of the running program.
AppServices system_services(const TimeSource& clock);

// Starts a detached thread; an invariant failure when it cannot be started.
void spawn_detached(Task task);

// Queues a task for the one long-lived releasing thread (started on first
// use), which runs the tasks in order.
void release_on_worker(Task task);

}  // namespace tsry
