/*
 * Builds the real services of the running program and provides the two ways it starts background
 * work. spawn_detached starts one thread per task and ends the program if it cannot.
 * release_on_worker funnels freeing tasks through a single queue served by one thread started on
 * the first call. system_services wires each AppServices hook to platform and storage functions
 * and leaves the fields that new_app fills later default-constructed.
 */
#include "ui/state/services.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/check.h"
#include "core/storage/folder_storage.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/launch/launch.h"
#include "platform/process/program.h"
#include "platform/threads/detached_thread.h"
#include "render/fonts/ui_fonts.h"
#include "ui/state/startup_options.h"

namespace tsry {

void spawn_detached(Task task) {
    // Nothing here can go on without the thread, so it ends the program.
    if (!start_detached_thread(std::move(task))) invariant_failed("cannot start a thread");
}

void release_on_worker(Task task) {
    struct Queue {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Task> tasks;
    };
    // Never destroyed: the thread may still be freeing while the program
    // exits.
    static Queue* const queue = [] {
        // The static's initialiser runs once even with concurrent first callers, so only one queue
        // and one worker thread exist.
        auto* q = new Queue;
        spawn_detached([q] {
            std::unique_lock held(q->lock);
            for (;;) {
                q->ready.wait(held, [q] { return !q->tasks.empty(); });
                Task t = std::move(q->tasks.front());
                q->tasks.pop_front();
                // The lock is dropped while the task runs, so callers can queue more work without
                // waiting for the freeing to finish.
                held.unlock();
                t();
                // Clearing the task destroys what it captured here, outside the lock, rather than
                // at the end of the iteration after the lock is retaken.
                t = nullptr;
                held.lock();
            }
        });
        return q;
    }();
    {
        std::lock_guard held(queue->lock);
        queue->tasks.push_back(std::move(task));
    }
    queue->ready.notify_one();
}

AppServices system_services(const TimeSource& clock) {
    AppServices s;
    s.clock = &clock;
    s.spawn = spawn_detached;
    s.release = release_on_worker;
    s.open_storage = [](const std::string& root) -> std::shared_ptr<const StorageBackend> {
        return std::make_shared<FolderStorage>(root);
    };
    s.load_fonts = load_ui_fonts;
    s.config_folder = program_folder();
    s.scale_env = environment_value("TSRY_SCALE");
    s.make_clipboard = make_system_clipboard;
    // SaveAs, and any value outside the listed cases, falls through to the SaveAs dialog.
    s.file_dialog = [](FileDialogKind kind) {
        switch (kind) {
            case FileDialogKind::ChooseFolder:
                return show_file_dialog(NativeDialog::ChooseFolder);
            case FileDialogKind::OpenFile:
                return show_file_dialog(NativeDialog::OpenFile);
            case FileDialogKind::SaveAs:
                break;
        }
        return show_file_dialog(NativeDialog::SaveAs);
    };
    s.open_url = open_url_with_desktop;
    return s;
}

}  // namespace tsry
