// The 100 MB note on disk for the open and save benchmarks (the generated
// Markdown mix, or a note of the shape people's notes have), the same bytes
// timed through the system's own tools (cat, dd) in the same run, and the
// shell on the headless window layer with real threads.
#pragma once

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_text.h"
#include "bench_user_note.h"
#include "core/storage/folder_storage.h"
#include "platform/window/headless.h"
#include "render/fonts/ui_fonts.h"
#include "ui/app/new_app.h"
#include "ui/app/window_creation.h"
#include "ui/messages/user_event.h"
#include "ui/paint/frame.h"
#include "ui/state/app.h"
#include "ui/state/window_services.h"

namespace tsry::bench {

inline constexpr size_t kNoteBytes = 100u * 1000 * 1000;

// Which text the note holds.
enum class NoteKind { Mixed, UserShaped };

struct NoteFolder {
    std::string path;
    std::string text;
    explicit NoteFolder(NoteKind kind) {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-bench-XXXXXX";
        path = ::mkdtemp(tmpl.data());
        text = kind == NoteKind::Mixed ? generate_markdown(kNoteBytes, 11)
                                       : generate_user_note(kNoteBytes, 11);
        std::ofstream(path + "/big.md", std::ios::binary) << text;
    }
    ~NoteFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file() const { return path + "/big.md"; }
};

inline NoteFolder& note_folder(NoteKind kind = NoteKind::Mixed) {
    if (kind == NoteKind::UserShaped) {
        static NoteFolder user(NoteKind::UserShaped);
        return user;
    }
    static NoteFolder mixed(NoteKind::Mixed);
    return mixed;
}

// CPU time of the whole process so far (every thread, those that have ended
// too), in milliseconds.
inline double process_cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Wall time of a shell command, in milliseconds (the reference tools only;
// the program itself never uses a shell).
inline double command_ms(const std::string& command) {
    auto t = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return ms_since(t);
}

// Resident size of this process, in bytes.
inline double resident_bytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A benchmark's App on a headless loop: the real folder storage and fonts,
// settings.toml and session.toml in config_folder, no clipboard, dialogs or
// links; its messages arrive in messages.
inline App make_bench_app(HeadlessEventLoop& loop, Receiver<AppMessage>& messages,
                          std::string config_folder) {
    AppServices s;
    s.clock = &loop.clock();
    s.spawn = spawn_detached;
    s.open_storage = [](const std::string& root) -> std::shared_ptr<const StorageBackend> {
        return std::make_shared<FolderStorage>(root);
    };
    s.load_fonts = load_ui_fonts;
    s.config_folder = std::move(config_folder);
    s.make_clipboard = [] { return std::unique_ptr<Clipboard>(); };
    s.file_dialog = [](FileDialogKind) -> Result<std::optional<std::string>, std::string> {
        return std::optional<std::string>();
    };
    s.open_url = [](const std::string&) { return false; };
    auto [sender, receiver] = make_channel<AppMessage>();
    messages = std::move(receiver);
    return new_app(AppProxy(std::move(sender), loop.waker()), loop.clock().now(), {"tessary"},
                   std::move(s));
}

// The App with real threads and fonts, a headless window, and no
// configuration folder.
struct BenchShell {
    HeadlessEventLoop loop;
    Receiver<AppMessage> messages;
    App app;

    BenchShell() : app(make()) {
        resumed(app, loop);
        redraw(app, loop);  // the first frame and its start-up work
        // The system fonts and the configuration answer first, so that the
        // steps measured are those of the document alone.
        auto limit = Clock::now() + std::chrono::seconds(20);
        while (!fonts_loaded && Clock::now() < limit) deliver_for(5);
        deliver_for(100);
    }

    bool fonts_loaded = false;

    // Delivers whatever arrives within ms milliseconds.
    void deliver_for(int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            for (AppMessage& m : messages.take_all()) {
                fonts_loaded |= std::holds_alternative<msg::SystemFontsLoaded>(m);
                user_event(app, loop, std::move(m));
            }
            ::usleep(1000);
        }
    }

    App make() { return make_bench_app(loop, messages, "/nonexistent-tessary-bench"); }

    void use_workspace(const std::string& root) {
        app.workspace.workspace_root = root;
        app.workspace.workspace_storage = std::make_shared<FolderStorage>(root);
    }

    // One UI-thread step as the event loop makes it: the messages that have
    // arrived (waiting for the first), then one redraw. Returns the step's
    // time in milliseconds, not counting the wait; the moment the first
    // message arrived goes to arrived.
    double step(Clock::time_point* arrived = nullptr) {
        std::optional<AppMessage> m = messages.recv();
        auto t = Clock::now();
        if (arrived) *arrived = t;
        if (m) user_event(app, loop, std::move(*m));
        for (AppMessage& more : messages.take_all()) user_event(app, loop, std::move(more));
        redraw(app, loop);
        return ms_since(t);
    }
};

}  // namespace tsry::bench
