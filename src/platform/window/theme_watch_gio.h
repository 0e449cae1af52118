// Watches the desktop's light/dark preference: the freedesktop settings
// portal's SettingChanged signal for org.freedesktop.appearance color-scheme,
// received on a small GLib thread of its own, which also reads the
// preference once it listens. Everything it takes (loading GIO, the bus
// connection, the portal's answer) happens on that thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tsry {

class ThemeWatch {
  public:
    // on_change(light) runs on the watch thread with the preference the
    // portal gives when the watch has started listening (when it gives
    // one), then for every change of it; "no preference" reads as dark.
    using Callback = std::function<void(bool light)>;

    // None when there is no session bus address; returns at once, the
    // thread connecting on its own. on_settled() runs once on the watch
    // thread when the preference read at the start has been passed to
    // on_change, or when there is none to pass: no GIO, no bus, no portal
    // answering in time, no preference.
    static std::unique_ptr<ThemeWatch> start(Callback on_change,
                                             std::function<void()> on_settled = {});
    ~ThemeWatch();  // stops listening and joins the thread

    ThemeWatch(const ThemeWatch&) = delete;
    ThemeWatch& operator=(const ThemeWatch&) = delete;

    struct State;

  private:
    explicit ThemeWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The preference carried by a color-scheme value: 1 dark, 2 light, anything
// else (0, no preference) dark.
bool color_scheme_is_light(unsigned value);

// What a theme watch has reported, for the threads that read it: the
// preference last reported (dark until one comes) and whether the watch's
// first answer is in. Safe from any thread.
class ThemeReport {
  public:
    bool light() const { return light_.load(); }
    // A preference from the watch; true when it differs from the last one.
    bool report(bool light) { return light_.exchange(light) != light; }
    // The watch's first answer is in, or none will come.
    void settle();
    // Waits at most `bound` for the first answer; true when it is in. A wait
    // that ran out is not repeated: the calls after it return at once.
    bool await_settled(std::chrono::milliseconds bound);

  private:
    std::atomic<bool> light_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool settled_ = false;
    bool gave_up_ = false;
};

}  // namespace tsry
