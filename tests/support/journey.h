// The real program driven from outside, as a person uses it: helpers for the
// tests that run the built `tessary` on an X server and talk to it only
// through X (xdotool for keys, text and clicks, xclip for the clipboard,
// `import` for screenshots) and the files it writes.
//
// - Waiting is always for a condition (a title, a file's content, a pixel),
//   with a generous limit; never a fixed pause.
// - `VirtualDisplay` is an X server of a test's own (Xvfb with openbox as the
//   window manager), so journeys need no display around them and can run
//   side by side.
// - `Journey` is one run of the program from a copy in a temporary folder
//   (settings.toml and session.toml live beside the program), with a
//   temporary home, XDG_DATA_HOME (the Trash) and workspace, and stand-ins
//   for zenity (answers the journey queued) and xdg-open (records its
//   arguments) first on PATH.
// - `JourneyTest` saves the window's last screenshot next to the test log
//   when a journey fails.
//
// Tests that use it link tsry_journey (`// links: tsry_journey`): the few
// calls to Xlib live in journey.cpp, away from the program's headers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

namespace tsry::journey {

using namespace std::chrono_literals;
using tsry::testing::environment;
using tsry::testing::program_path;
using tsry::testing::run_output;

// ---------------------------------------------------------------------------
// Processes, files and waiting

// Polls the condition every 30 ms until it holds or the limit passed; its
// last answer.
inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(30ms);
    }
    return done();
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool file_exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void write_script(const std::string& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// Waits until the file holds exactly the text; the text it holds last.
inline std::string wait_for_text(const std::string& path, const std::string& text,
                                 std::chrono::milliseconds limit = 20s) {
    std::string now;
    wait_until(
        [&] {
            now = file_exists(path) ? read_file(path) : std::string("(no file)");
            return now == text;
        },
        limit);
    return now;
}

// Line breaks and control characters made visible, for failure messages.
inline std::string shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Starts a process with its output appended to the log file (none: thrown
// away) and, when given, a pipe's end as its descriptor 3. Like every child
// of a test (support/process.h) it dies with the test and leads a process
// group of its own, so no X server, window manager or program outlives a
// journey, nor anything the program started.
inline pid_t launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& log, int fd3 = -1) {
    const int out =
        log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t pid = tsry::testing::start_child(argv, env, {-1, out, out, fd3});
    if (out >= 0) ::close(out);
    return pid;
}

// Waits for a launched process to end; its exit status (128 + signal when
// killed), or -1 when it still ran at the limit (it is then killed).
inline int finish(pid_t pid, std::chrono::milliseconds limit) {
    return tsry::testing::wait_exit(pid, limit);
}

// Ends a launched process and everything in its process group at once.
inline void end_process(pid_t& pid) {
    tsry::testing::kill_group(pid);
    pid = -1;
}

// Runs an X tool to its end (a limit of 20 s) with the display of the test.
inline std::string tool(std::vector<std::string> argv, int* code = nullptr) {
    return run_output(argv, code);
}

inline std::string xdotool(std::vector<std::string> args, int* code = nullptr) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    return tool(std::move(args), code);
}

inline std::string first_line(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

// The window manager's close button of a window, in root coordinates: the
// right end of the title bar openbox draws above it (_NET_FRAME_EXTENTS
// gives the frame's left, right, top and bottom; the buttons are squares
// about the bar's height).
inline std::optional<std::pair<int, int>> close_button(const std::string& window) {
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = tool({"/usr/bin/xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    const size_t at = extents.find('=');
    if (at == std::string::npos ||
        std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
        return std::nullopt;
    const std::string info = tool({"/usr/bin/xwininfo", "-id", window});
    int x = 0, y = 0, width = 0;
    const size_t ax = info.find("Absolute upper-left X:");
    const size_t ay = info.find("Absolute upper-left Y:");
    const size_t w = info.find("Width:");
    if (ax == std::string::npos || ay == std::string::npos || w == std::string::npos ||
        std::sscanf(info.c_str() + ax, "Absolute upper-left X: %d", &x) != 1 ||
        std::sscanf(info.c_str() + ay, "Absolute upper-left Y: %d", &y) != 1 ||
        std::sscanf(info.c_str() + w, "Width: %d", &width) != 1)
        return std::nullopt;
    return std::pair{x + width + right - top / 2 - 1, y - top / 2};
}

// How long a file dialog (zenity, a GTK program) may take to show: 12 to
// 28 s on a machine at load 63, where an idle one takes a second.
inline constexpr int kDialogSeconds = 120;

// The id of the first visible window with a title matching the pattern (a
// regular expression, as xdotool takes it), waiting up to the limit; empty
// when none came.
inline std::string window_named(const std::string& pattern, int seconds = 20) {
    int rc = 0;
    std::string id = run_output({"/usr/bin/timeout", std::to_string(seconds), "/usr/bin/xdotool",
                                 "search", "--sync", "--onlyvisible", "--name", pattern},
                                &rc, std::chrono::seconds(seconds + 10));
    return rc == 0 ? first_line(id) : "";
}

inline std::string window_title(const std::string& id) {
    return first_line(xdotool({"getwindowname", id}));
}

// ---------------------------------------------------------------------------
// Pictures

// 24-bit pixels of a window or screenshot, 0xRRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels.at(size_t(y) * size_t(width) + size_t(x)); }
    bool empty() const { return pixels.empty(); }
    // Pixels that differ from the other picture's inside the rectangle.
    int changed(const Picture& other, int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < std::min(y0 + h, height); ++y)
            for (int x = x0; x < std::min(x0 + w, width); ++x) n += at(x, y) != other.at(x, y);
        return n;
    }
    // Pixels that differ from the other picture's in the band of rows
    // [y0, y1), every second row and column: how much of a band changed.
    int changed_in_band(const Picture& other, int y0, int y1) const {
        if (width != other.width || height != other.height) return width * height;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, height); y += 2)
            for (int x = 0; x < width; x += 2) n += at(x, y) != other.at(x, y);
        return n;
    }
    // Whether the rectangle holds the same pixels in both pictures.
    bool same(const Picture& other, int x0, int y0, int w, int h) const {
        if (width != other.width || height != other.height) return false;
        return changed(other, x0, y0, w, h) == 0;
    }
    // Pixels of one colour inside the rectangle.
    int count(uint32_t colour, int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < std::min(y0 + h, height); ++y)
            for (int x = x0; x < std::min(x0 + w, width); ++x) n += at(x, y) == colour;
        return n;
    }
};

// Reads a picture file through ImageMagick (PNG and the rest).
inline Picture read_picture(const std::string& path) {
    std::string ppm = tool({"/usr/bin/convert", path, "-depth", "8", "ppm:-"});
    std::istringstream in(ppm);
    Picture p;
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    if (magic != "P6" || p.width <= 0 || p.height <= 0) return {};
    std::string rgb(size_t(p.width) * size_t(p.height) * 3, '\0');
    in.read(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = (uint32_t(uint8_t(rgb[3 * i])) << 16) |
                      (uint32_t(uint8_t(rgb[3 * i + 1])) << 8) | uint8_t(rgb[3 * i + 2]);
    return p;
}

// ---------------------------------------------------------------------------
// The X server

// A connection of the test's own to the X server (journey.cpp).
struct XConnection;
XConnection* x_connect(const std::string& display);
void x_disconnect(XConnection* x);
// Whether a window manager runs (owns the WM_S0 selection).
bool x_window_manager_runs(XConnection* x);
// The window that owns the CLIPBOARD selection (0 for none).
unsigned long x_clipboard_owner(XConnection* x);
// Whether the window manager frames and maps a new window within the limit.
// Owning WM_S0 comes before a window manager takes windows: a window mapped
// in between may never be shown (SDL then waits for it for ever).
bool x_window_manager_maps(XConnection* x, std::chrono::milliseconds limit);
// The window's pixels as they are on the screen now; empty when the window
// cannot be read (not mapped, gone).
Picture x_grab(XConnection* x, unsigned long window);

// Xvfb on a free display with openbox managing its windows (or none, for
// tests that open no window). The test process takes its DISPLAY, so every
// tool it starts talks to it.
enum class WindowManager : uint8_t { Openbox, None };

class VirtualDisplay {
  public:
    explicit VirtualDisplay(int width = 1920, int height = 1080,
                            WindowManager manager = WindowManager::Openbox) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // No key repeats (-r): xdotool starved between a key's press and its
        // release on a busy machine would otherwise type that key twice.
        xvfb_ = launch({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                        "-noreset", "-r"},
                       environment({}), dir_.at("xvfb.log"), fds[1]);
        ::close(fds[1]);
        std::string number;
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (xvfb_ > 0 && number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) return;
        name_ = ":" + first_line(number);
        ::setenv("DISPLAY", name_.c_str(), 1);
        x_ = x_connect(name_);
        if (x_ == nullptr) return;
        if (manager == WindowManager::None) {
            ready_ = true;
            return;
        }
        dir_.make_folder("home");
        openbox_ = launch({"openbox", "--sm-disable"},
                          environment({"HOME=" + dir_.at("home"), "DISPLAY=" + name_}),
                          dir_.at("openbox.log"));
        ready_ = wait_until([&] { return x_window_manager_runs(x_); }, 20s) &&
                 x_window_manager_maps(x_, 20s);
    }
    ~VirtualDisplay() { end(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Up with its window manager; else why not, from its logs.
    bool ready() const { return ready_; }
    std::string problem() const {
        return "no X server (with openbox): " + read_file(dir_.at("xvfb.log")) +
               read_file(dir_.at("openbox.log"));
    }
    const std::string& name() const { return name_; }

    Picture grab(unsigned long window) const { return x_grab(x_, window); }
    unsigned long clipboard_owner() const { return x_clipboard_owner(x_); }

    // Ends the X server and its window manager now: every program still
    // showing a window on it loses its display and ends.
    void end() {
        if (x_ != nullptr) x_disconnect(x_);
        x_ = nullptr;
        end_process(openbox_);
        end_process(xvfb_);
        ready_ = false;
    }

  private:
    TempFolder dir_;
    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    std::string name_;
    XConnection* x_ = nullptr;
    bool ready_ = false;
};

// Puts the file's bytes on the display's CLIPBOARD with `xclip -i` (and the
// extra arguments, such as {"-t", "STRING"}); whether xclip came to own it.
// xclip leaves a process behind that serves the selection until another
// program takes it (it ends with the X server); the one started here ends
// at once, sometimes before the one left behind has taken the selection.
inline bool xclip_in(const VirtualDisplay& display, const std::string& file,
                     const std::vector<std::string>& extra = {}) {
    const unsigned long before = display.clipboard_owner();
    std::vector<std::string> argv = {"/usr/bin/xclip", "-selection", "clipboard", "-i", file};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (finish(launch(argv, environment({}), ""), 60s) != 0) return false;
    return wait_until(
        [&] {
            const unsigned long now = display.clipboard_owner();
            return now != 0 && now != before;
        },
        10s);
}

// Types a path into a file dialog's name field (zenity's GTK window, found
// by window_named) and presses Return; empty once the dialog has gone, else
// what it waited for in vain. A dialog just mapped on a busy machine may not
// hold the keyboard focus yet or may not have drawn its field (keys typed
// then reach no field), so the keys wait for the X focus to be the dialog's
// and for its pixels to settle. Return pressed while GTK's completion of
// the typed folder comes in can go to the completion and leave the dialog
// open: then the field is selected and typed again, at most three times.
inline std::string answer_file_dialog(const VirtualDisplay& display, const std::string& id,
                                      const std::string& path) {
    const auto gone = [&] {
        int rc = 0;
        xdotool({"getwindowname", id}, &rc);
        return rc != 0;
    };
    const unsigned long window = std::stoul(id);
    std::string focus;
    for (int attempt = 0; attempt < 3; ++attempt) {
        xdotool({"windowactivate", "--sync", id});
        const bool focused = wait_until(
            [&] {
                focus = first_line(xdotool({"getwindowfocus"}));
                return focus == id || gone();
            },
            std::chrono::seconds(kDialogSeconds / 3));
        if (gone()) return "";
        if (!focused) continue;
        Picture last = display.grab(window);
        wait_until(
            [&] {
                std::this_thread::sleep_for(100ms);
                Picture now = display.grab(window);
                const bool same = !now.empty() && now.pixels == last.pixels;
                last = std::move(now);
                return same;
            },
            std::chrono::seconds(kDialogSeconds / 3));
        // Home, Shift+End selects what the field holds in GTK's field and in
        // wine's classic edit field alike; the latter has no Ctrl+A.
        xdotool({"key", "--delay", "30", "Home", "shift+End"});
        xdotool({"type", "--delay", "20", "--", path});
        xdotool({"key", "--delay", "30", "Return"});
        if (wait_until(gone, std::chrono::seconds(kDialogSeconds / 3))) return "";
    }
    return focus == id ? "the dialog stayed open after the path and Return, three times"
                       : "the dialog never had the focus (the focus: " + focus + ")";
}

// ---------------------------------------------------------------------------
// One run of the program

// The folder of a journey:
//   app/        the program's copy, settings.toml and session.toml
//   stand-ins/  zenity and xdg-open, first on PATH
//   home/       HOME (and the XDG configuration and cache folders)
//   data/       XDG_DATA_HOME: the Trash is data/Trash
//   work/       a workspace folder for the journey's notes
//   logs/       the program's output, the stand-ins' records
// The program a journey runs: the file copied into app/ under its name, and
// what starts it (nothing for the Linux build; wine, with its environment,
// for the Windows one, tests/support/wine_journey.h).
struct ProgramCopy {
    std::string source = program_path();
    std::string name = "tessary";
    std::vector<std::string> launcher;
    std::vector<std::string> env;
    int window_seconds = 20;  // how long its window may take to show
    // The folder the program is copied into, relative to the journey's own:
    // settings.toml and session.toml are made beside it.
    std::string folder = "app";
    // The first line of output of a start that ran nothing and is made
    // again (wine's word when it could not map the program); empty: none.
    std::string unstarted_mark;
};

class Journey {
  public:
    explicit Journey(VirtualDisplay& display, ProgramCopy program = {})
        : display_(display), program_(std::move(program)) {
        for (const char* f : {"stand-ins", "home", "data", "work", "logs"}) dir.make_folder(f);
        dir.make_folder(program_.folder);
        std::filesystem::copy_file(program_.source, app(program_.name));
        // zenity: logs its arguments, then takes the first queued answer: a
        // path it prints, "yes" for a question answered yes, or "cancel" (and
        // an empty queue) for a dialog closed without an answer.
        write_script(dir.at("stand-ins/zenity"),
                     "printf '%s\\n' \"$*\" >> '" + log("zenity") +
                         "'\n"
                         "answers='" +
                         dir.at("logs/dialog-answers") +
                         "'\n"
                         "[ -s \"$answers\" ] || exit 1\n"
                         "answer=$(head -n 1 \"$answers\")\n"
                         "tail -n +2 \"$answers\" > \"$answers.rest\"; mv \"$answers.rest\" "
                         "\"$answers\"\n"
                         "[ \"$answer\" = cancel ] && exit 1\n"
                         "[ \"$answer\" = yes ] && exit 0\n"
                         "printf '%s\\n' \"$answer\"\n");
        write_script(dir.at("stand-ins/xdg-open"),
                     "printf '%s\\n' \"$*\" >> '" + log("xdg-open") + "'\n");
    }
    ~Journey() { stop(); }
    Journey(const Journey&) = delete;
    Journey& operator=(const Journey&) = delete;

    TempFolder dir;

    std::string app(const std::string& relative) const {
        return dir.at(program_.folder + "/" + relative);
    }
    std::string work(const std::string& relative = "") const {
        return relative.empty() ? dir.at("work") : dir.at("work/" + relative);
    }
    std::string log(const std::string& name) const { return dir.at("logs/" + name); }

    // What the next file dialog answers (see the zenity stand-in).
    void answer_dialog(const std::string& answer) {
        std::ofstream(log("dialog-answers"), std::ios::app) << answer << "\n";
    }
    // The stand-ins' calls so far, one line of arguments each.
    std::vector<std::string> calls(const std::string& stand_in) const {
        std::vector<std::string> out;
        std::istringstream in(read_file(log(stand_in)));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // What the program (and its own launcher, wine for the Windows build) is
    // started through, such as {"/usr/bin/nice", "-n", "-10"}; it must exec
    // what follows, keeping the process.
    std::vector<std::string> launcher;

    // Starts the program with these arguments and environment changes and
    // waits until its window is mapped, painted and has the focus. Stand-ins
    // come first on PATH unless the changes give a PATH of their own.
    bool start(std::vector<std::string> args = {}, std::vector<std::string> env = {}) {
        stop();
        std::vector<std::string> argv = launcher;
        argv.insert(argv.end(), program_.launcher.begin(), program_.launcher.end());
        argv.push_back(app(program_.name));
        argv.insert(argv.end(), args.begin(), args.end());
        const char* path = std::getenv("PATH");
        std::vector<std::string> changes = {
            "PATH=" + dir.at("stand-ins") + ":" + (path ? path : "/usr/bin:/bin"),
            "HOME=" + dir.at("home"),
            "XDG_DATA_HOME=" + dir.at("data"),
            "XDG_CONFIG_HOME=" + dir.at("home/.config"),
            "XDG_CACHE_HOME=" + dir.at("home/.cache"),
            "DISPLAY=" + display_.name(),
            "TSRY_SCALE",
            "NO_AT_BRIDGE=1",
            // No session bus: without one named, GLib would start one through
            // the X server that outlives the test (a journey that needs a bus
            // gives its own address).
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir.at("no-session-bus"),
        };
        changes.insert(changes.end(), program_.env.begin(), program_.env.end());
        changes.insert(changes.end(), env.begin(), env.end());
        for (int attempt = 1;; ++attempt) {
            std::ofstream(log("program"), std::ios::app) << "--- start\n";
            std::error_code unread;
            const auto size = std::filesystem::file_size(log("program"), unread);
            const size_t from = unread ? 0 : size;
            pid_ = launch(argv, environment(changes), log("program"));
            if (pid_ <= 0) return fail("the program did not start");
            const int search = find_window();
            if (search == 0) break;
            if (attempt < 3 && !running() && unstarted(read_file(log("program")).substr(from)))
                continue;
            return fail(
                "no window of the program mapped (xdotool search: " + std::to_string(search) + ")");
        }
        // The first frame is in the window once its centre shows the
        // background instead of black.
        Picture seen;
        if (!wait_until([&] {
                seen = grab();
                return !seen.empty() && seen.at(seen.width / 2, seen.height / 2) != 0;
            }))
            return fail(seen.empty() ? "the window cannot be read" : "the window stayed black");
        focus();
        return true;
    }

  private:
    // Whether a start's output shows that it ran nothing.
    bool unstarted(const std::string& output) const {
        if (program_.unstarted_mark.empty()) return false;
        return output.substr(0, output.find('\n')).find(program_.unstarted_mark) !=
               std::string::npos;
    }
    // Waits for the program's window: 0 once it is mapped, else the last
    // search's status.
    int find_window() {
        // Searched again when a search ends: xdotool gives up on an X
        // error, which a window that goes away while it looks (wine makes
        // and drops windows of its own as it starts) causes.
        int rc = 0;
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::seconds(program_.window_seconds);
        do {
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(
                until - std::chrono::steady_clock::now());
            // In slices, so that a program that ended is seen soon.
            const int64_t seconds = std::clamp<int64_t>(left.count(), 1, 5);
            window_ = first_line(
                run_output({"/usr/bin/timeout", std::to_string(seconds), "/usr/bin/xdotool",
                            "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)},
                           &rc, std::chrono::seconds(seconds + 10)));
        } while ((rc != 0 || window_.empty()) && running() &&
                 std::chrono::steady_clock::now() < until);
        // An empty answer is xdotool's "nothing found" (1).
        return rc == 0 && window_.empty() ? 1 : rc;
    }

  public:
    // Why the last start failed.
    const std::string& problem() const { return problem_; }

    // Whether the program still runs (one that ended is reaped here).
    bool running() {
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    pid_t pid() const { return pid_; }
    const std::string& window() const { return window_; }
    unsigned long xwindow() const { return window_.empty() ? 0 : std::stoul(window_); }

    // Ends the program at once.
    void stop() {
        end_process(pid_);
        window_.clear();
    }
    // Waits for the program to end by itself; its exit status, -1 when it
    // was still running at the limit (then it is killed).
    int wait_for_exit(std::chrono::milliseconds limit = 20s) {
        if (pid_ <= 0) return -1;
        int rc = finish(pid_, limit);
        // What it left running (a dialog, say) goes with it.
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
        window_.clear();
        return rc;
    }
    // The same, but a program still running at the limit is left running.
    int wait_for_exit_or_leave(std::chrono::milliseconds limit) {
        if (pid_ <= 0) return -1;
        // Looked at without reaping, so that wait_for_exit still gets the status.
        const auto ended = [&] {
            siginfo_t info{};
            return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid_;
        };
        if (!wait_until(ended, limit)) return -1;
        return wait_for_exit(0s);
    }

    // --- Input, to the program's window (activated first).

    void focus() {
        xdotool({"windowactivate", "--sync", window_, "windowfocus", "--sync", window_});
    }
    // Key names as xdotool takes them ("ctrl+s", "Return", "shift+Tab").
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args = {"windowactivate", "--sync", window_, "key",
                                         "--delay",        "30"};
        args.insert(args.end(), names.begin(), names.end());
        xdotool(args);
    }
    // Text as typed on the keyboard; "\n" is the Return key (xdotool would
    // type a line feed, which is no key of a keyboard).
    void type(const std::string& text) {
        xdotool({"windowactivate", "--sync", window_});
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            // xdotool takes every argument after "type" as text to type.
            if (end > start)
                xdotool({"type", "--delay", "25", "--", text.substr(start, end - start)});
            if (end < text.size()) xdotool({"key", "--delay", "25", "Return"});
            start = end + 1;
        }
    }
    // Pointer positions are window pixels.
    void move(int x, int y) {
        xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    }
    void click(int x, int y, int button = 1, int count = 1) {
        xdotool({"windowactivate", "--sync", window_, "mousemove", "--window", window_,
                 std::to_string(x), std::to_string(y), "click", "--repeat", std::to_string(count),
                 "--delay", "80", std::to_string(button)});
    }
    void drag(int x0, int y0, int x1, int y1) {
        move(x0, y0);
        xdotool({"mousedown", "1"});
        // Through a few points on the way, as a hand moves.
        for (int i = 1; i <= 4; ++i) move(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        xdotool({"mouseup", "1"});
    }

    // --- Looking.

    std::string title() const { return window_.empty() ? "" : window_title(window_); }
    // Waits for the title; the last one seen.
    std::string wait_title(const std::string& want, std::chrono::milliseconds limit = 20s) {
        std::string now;
        wait_until(
            [&] {
                now = title();
                return now == want;
            },
            limit);
        return now;
    }
    Picture grab() const { return display_.grab(xwindow()); }
    // Waits until the pixels satisfy the test; the last picture.
    Picture wait_picture(const std::function<bool(const Picture&)>& test,
                         std::chrono::milliseconds limit = 20s) {
        Picture p;
        wait_until(
            [&] {
                p = grab();
                return !p.empty() && test(p);
            },
            limit);
        return p;
    }
    // Waits until two looks 100 ms apart show the same picture (the
    // program has painted what it had to); that picture.
    Picture settled(std::chrono::milliseconds limit = 10s) {
        Picture last = grab();
        wait_until(
            [&] {
                std::this_thread::sleep_for(100ms);
                Picture now = grab();
                const bool same = !now.empty() && now.pixels == last.pixels;
                last = std::move(now);
                return same;
            },
            limit);
        return last;
    }
    // A screenshot of the window with `import`, kept in the journey's folder
    // (and named last_screenshot() until the next).
    Picture screenshot(const std::string& name) {
        last_shot_ = dir.at("logs/" + name + ".png");
        tool({"/usr/bin/import", "-window", window_, last_shot_});
        return read_picture(last_shot_);
    }
    const std::string& last_screenshot() const { return last_shot_; }

    // --- The clipboard, through xclip.

    // Read within the limit: a large selection comes in chunks, each a
    // round trip to the program, which a busy machine makes slow.
    std::string clipboard(std::chrono::seconds limit = 10s) const {
        return run_output({"/usr/bin/timeout", std::to_string(limit.count()), "/usr/bin/xclip",
                           "-selection", "clipboard", "-o"},
                          nullptr, limit + 10s);
    }
    void set_clipboard(const std::string& text) {
        const std::string file = dir.at("logs/clipboard-in");
        write_file(file, text);
        xclip_in(display_, file);
    }

    // The tail of the program's output, for failure messages.
    std::string output() const {
        std::string s = read_file(log("program"));
        return s.size() > 4000 ? s.substr(s.size() - 4000) : s;
    }

  private:
    bool fail(const std::string& why) {
        problem_ = why + "; running: " + (running() ? "yes" : "no");
        return false;
    }

    VirtualDisplay& display_;
    ProgramCopy program_;
    std::string problem_;
    pid_t pid_ = -1;
    std::string window_;
    std::string last_shot_;
};

// ---------------------------------------------------------------------------
// The fixture

// Keeps a copy of the picture file in the build folder for people to look
// at, under that name.
inline void keep_picture(const std::string& png, const std::string& name) {
    std::error_code ec;
    std::filesystem::copy_file(png, std::string(TSRY_BINARY_DIR) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// What a failed journey leaves: its window's last screenshot beside the
// test log (Testing/Temporary/journey-<suite>.<test>.png in the build
// folder) and the program's output on standard error.
inline void report_failed_journey(Journey& j) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = std::string(TSRY_BINARY_DIR) + "/Testing/Temporary";
    std::filesystem::create_directories(folder);
    const std::string saved =
        folder + "/journey-" + info->test_suite_name() + "." + info->name() + ".png";
    if (j.running() && !j.window().empty()) j.screenshot("at-failure");
    if (!j.last_screenshot().empty() && file_exists(j.last_screenshot())) {
        std::error_code ec;
        std::filesystem::copy_file(j.last_screenshot(), saved,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        std::cerr << "last screenshot: " << saved << "\n";
    }
    std::cerr << "program output:\n" << j.output() << "\n";
}

// What a drag from the journeys' own drag source ended with.
struct DragSourceEnd {
    int status = -1;   // the source's exit status: 0 when the drop finished
    std::string said;  // what it wrote to its log
};

// Drags the URIs from a window of tests/tsry_xdnd_source (its log the
// journey's log_name) onto the middle of the program's window, through a few
// points on the way as a hand moves, and waits up to limit for the source to
// end; nothing when the source showed no window (a failure is added).
inline std::optional<DragSourceEnd> drag_from_source(Journey& j,
                                                     const std::vector<std::string>& uris,
                                                     const std::string& log_name,
                                                     std::chrono::milliseconds limit) {
    const std::string out = j.log(log_name);
    std::vector<std::string> argv = {TSRY_BINARY_DIR "/tests/tsry_xdnd_source"};
    argv.insert(argv.end(), uris.begin(), uris.end());
    pid_t source = launch(argv, environment({}), out);
    int x = 0, y = 0;
    unsigned long id = 0;
    if (!wait_until([&] {
            return std::sscanf(read_file(out).c_str(), "window %lu %d %d", &id, &x, &y) == 3;
        })) {
        end_process(source);
        ADD_FAILURE() << "the drag source showed no window: " << read_file(out);
        return std::nullopt;
    }
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 4; ++i) j.move(640 - 100 + 25 * i, 420);
    xdotool({"mouseup", "1"});
    const int status = finish(source, limit);
    return DragSourceEnd{status, read_file(out)};
}

// One journey per test on an X server of its own, reported when it fails.
class JourneyTest : public ::testing::Test {
  public:
    void SetUp() override { ASSERT_TRUE(display.ready()) << display.problem(); }
    void TearDown() override {
        if (HasFailure()) report_failed_journey(j);
    }

    VirtualDisplay display;
    Journey j{display};
};

}  // namespace tsry::journey
