// The pieces window tests share for driving a copy of the real program on
// the test run's X server: its window found by pid, input through xdotool,
// polling for an outcome, and the child stopped at the end. What differs
// between tests (delays, limits, the signal) is a parameter.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace tsry::testing {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Polls done every `every` until it holds or limit passed; its last answer.
inline bool wait_for(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10),
                     std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(every);
    }
    return done();
}

// Polls get() every 50 ms until it answers want or limit passed; its last
// answer.
inline std::string wait_for_value(const std::function<std::string()>& get, const std::string& want,
                                  std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string now;
    while (std::chrono::steady_clock::now() < until) {
        now = get();
        if (now == want) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return now;
}

// Polls until the file holds the text or limit passed; the file's last text.
inline std::string wait_for_text(const std::string& path, const std::string& text,
                                 std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return wait_for_value([&] { return read_file(path); }, text, limit);
}

inline void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    run_output(args);
}

// The first visible window matching `how` (xdotool search terms), waited for
// up to `seconds`; empty when none came.
inline std::string search_window(const std::vector<std::string>& how, int seconds = 20) {
    std::vector<std::string> argv = {"/usr/bin/timeout", std::to_string(seconds),
                                     "/usr/bin/xdotool", "search",
                                     "--sync",           "--onlyvisible"};
    argv.insert(argv.end(), how.begin(), how.end());
    int rc = 0;
    std::string id = run_output(argv, &rc);
    return rc == 0 ? id.substr(0, id.find('\n')) : "";
}

inline std::string window_of(pid_t pid, int seconds = 20) {
    return search_window({"--pid", std::to_string(pid)}, seconds);
}

// The window's title without the line end xdotool prints.
inline std::string window_name(const std::string& id) {
    std::string name = run_output({"/usr/bin/xdotool", "getwindowname", id});
    return name.substr(0, name.find('\n'));
}

// Waits until the window's title is the given one; the last title seen.
inline std::string wait_for_title(const std::string& id, const std::string& title,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return wait_for_value([&] { return window_name(id); }, title, limit);
}

inline void xdo_keys(const std::vector<std::string>& names, int delay_ms) {
    std::vector<std::string> argv = {"/usr/bin/xdotool", "key", "--delay",
                                     std::to_string(delay_ms)};
    argv.insert(argv.end(), names.begin(), names.end());
    run_output(argv);
}

inline void xdo_type(const std::string& text, int delay_ms) {
    run_output({"/usr/bin/xdotool", "type", "--delay", std::to_string(delay_ms), "--", text});
}

// Sends the signal, waits up to 5 s and closes the child's pipes; what
// wait_exit answered (-1 when the child did not end in time).
inline int stop_child(Child& child, int signal) {
    if (child.pid <= 0) return -1;
    kill(child.pid, signal);
    const int code = wait_exit(child.pid, std::chrono::seconds(5));
    if (child.out_fd >= 0) close(child.out_fd);
    if (child.err_fd >= 0) close(child.err_fd);
    child.out_fd = child.err_fd = -1;
    return code;
}

// Decoded P6 picture of a window, as ImageMagick writes it.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    uint32_t at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return (uint8_t(rgb[i]) << 16) | (uint8_t(rgb[i + 1]) << 8) | uint8_t(rgb[i + 2]);
    }
    // Pixels that differ from other's in the band of rows [y0, y1), every
    // second row and column.
    int changed_rows(const Picture& other, int y0, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, height); y += 2)
            for (int x = 0; x < width; x += 2) n += at(x, y) != other.at(x, y);
        return n;
    }
};

// A screenshot of the window kept at png, decoded through a ppm copy.
inline Picture screenshot_window(const std::string& window, const std::string& png,
                                 const std::string& ppm) {
    run_output({"/usr/bin/import", "-window", window, png});
    run_output({"/usr/bin/convert", png, "-depth", "8", ppm});
    std::ifstream in(ppm, std::ios::binary);
    Picture p;
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return p;
}

}  // namespace tsry::testing
