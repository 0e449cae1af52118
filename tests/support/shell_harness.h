// The shell on the headless window layer, for scenario tests: an App built
// with test services (tasks held until the test runs them, or run inline; a
// clipboard in memory; a configuration folder with nothing in it), events in,
// App state and pixels out.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/storage/folder_storage.h"
#include "platform/files/file_place.h"
#include "platform/window/headless.h"
#include "render/fonts/ui_fonts.h"
#include "support/clipboard_double.h"
#include "ui/app/new_app.h"
#include "ui/app/shell.h"
#include "ui/app/window_creation.h"
#include "ui/input/window_events.h"
#include "ui/messages/user_event.h"
#include "ui/state/app.h"
#include "ui/state/document.h"
#include "ui/state/window_services.h"

namespace tsry {

// The interface fonts, loaded once per test program (loading takes a while).
inline FontSystem test_fonts() {
    return load_ui_fonts();
}

struct TestServices {
    // How spawned tasks run: inline (at once, on the UI thread), held (kept in
    // `tasks` until run_tasks), or on real threads.
    enum class Tasks { Inline, Held, Threads };
    Tasks mode = Tasks::Held;
    std::deque<Task> tasks;
    std::shared_ptr<ClipboardState> clipboard = std::make_shared<ClipboardState>();
    std::vector<std::string> opened_urls;
    // What the next file dialogs answer, oldest first; empty: cancelled.
    std::deque<Result<std::optional<std::string>, std::string>> dialog_answers;

    AppServices make(const TimeSource& clock) {
        AppServices s;
        s.clock = &clock;
        s.spawn = [this](Task t) {
            switch (mode) {
                case Tasks::Inline:
                    t();
                    break;
                case Tasks::Held:
                    tasks.push_back(std::move(t));
                    break;
                case Tasks::Threads:
                    spawn_detached(std::move(t));
                    break;
            }
        };
        s.open_storage = [](const std::string& root) -> std::shared_ptr<const StorageBackend> {
            return std::make_shared<FolderStorage>(root);
        };
        s.load_fonts = test_fonts;
        s.config_folder = "/nonexistent-tessary-config";
        s.make_clipboard = [state = clipboard] { return std::make_unique<ClipboardDouble>(state); };
        s.file_dialog =
            [this](FileDialogKind kind) -> Result<std::optional<std::string>, std::string> {
            if (dialog_answers.empty()) return std::optional<std::string>();
            auto a = std::move(dialog_answers.front());
            dialog_answers.pop_front();
            // As the system's dialog service answers a save: canonical.
            if (kind == FileDialogKind::SaveAs && a && a->has_value())
                return canonical_save_path(**a);
            return a;
        };
        s.open_url = [this](const std::string& url) {
            opened_urls.push_back(url);
            return true;
        };
        return s;
    }

    // Runs the held tasks, including tasks they spawn, in order.
    void run_tasks() {
        while (!tasks.empty()) {
            Task t = std::move(tasks.front());
            tasks.pop_front();
            t();
        }
    }
};

struct ShellHarness {
    HeadlessEventLoop loop;
    TestServices services;
    Receiver<AppMessage> messages;
    App app;

    explicit ShellHarness(std::vector<std::string> args = {"tessary"},
                          TestServices::Tasks tasks = TestServices::Tasks::Held)
        : app(make_app(std::move(args), tasks)) {}

    // Runs the loop until it idles (or exits).
    void run() {
        Shell shell(app, messages);
        loop.run(shell);
    }

    // Creates the window as the loop's first resume does.
    void open_window() { resumed(app, loop); }

    // Hands every posted message to the App, as the loop would.
    void deliver_messages() {
        for (AppMessage& m : messages.take_all()) user_event(app, loop, std::move(m));
    }

    // Runs held tasks and delivers what they posted, until nothing is left.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            services.run_tasks();
            auto pending = messages.take_all();
            if (pending.empty() && services.tasks.empty()) return;
            for (AppMessage& m : pending) user_event(app, loop, std::move(m));
        }
    }

    // Delivers posted messages (without running held tasks) until pred
    // holds: loads and watches of real folders post from threads of their
    // own.
    template <class Pred>
    bool wait_for(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            deliver_messages();
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Runs held tasks and delivers messages until pred holds.
    template <class Pred>
    bool settle_until(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return wait_for(
            [&] {
                settle();
                return pred();
            },
            limit);
    }

    // Takes the posted messages of kind M, delivering the others.
    template <class M>
    std::vector<M> take_posted() {
        std::vector<M> out;
        for (AppMessage& m : messages.take_all()) {
            if (auto* wanted = std::get_if<M>(&m)) {
                out.push_back(std::move(*wanted));
            } else {
                user_event(app, loop, std::move(m));
            }
        }
        return out;
    }

    void event(WindowEvent e) { window_event(app, loop, e); }

    Document& doc(DocumentId id) { return app.tabs.documents.at(id); }

    // The one document open on that path, if any.
    Document* doc_at(const std::string& path) {
        for (auto& [id, d] : app.tabs.documents)
            if (d.path && *d.path == path) return &d;
        return nullptr;
    }

    // Types at the end of the document, as the editor would: the edit's
    // time is kept, and autosave counts from it.
    void type(DocumentId id, const std::string& text) {
        TextBuffer& b = doc(id).buffer;
        buffer_replace(b, b.text.len_chars(), b.text.len_chars(), Rope::from_text(text));
        doc(id).last_edit = now(app.services);
    }

    // The pixel of the last presented frame.
    uint32_t pixel(uint32_t x, uint32_t y) const {
        return loop.presenter->pixels.at(size_t{y} * loop.presenter->current.width + x);
    }

  private:
    App make_app(std::vector<std::string> args, TestServices::Tasks tasks) {
        services.mode = tasks;
        auto [sender, receiver] = make_channel<AppMessage>();
        messages = std::move(receiver);
        return new_app(AppProxy(std::move(sender), loop.waker()), loop.clock().now(),
                       std::move(args), services.make(loop.clock()));
    }
};

}  // namespace tsry
