// Watches the desktop's light/dark preference: the freedesktop settings
// portal's SettingChanged signal for org.freedesktop.appearance color-scheme,
// received on a small GLib thread of its own, which also reads the
// preference once it listens. Everything it takes (loading GIO, the bus
// connection, the portal's answer) happens on that thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace tsry {

class ThemeWatch {
  public:
    // on_change(light) runs on the watch thread with the preference the
    // portal gives when the watch has started listening (when it gives
    // one), then for every change of it; "no preference" reads as dark.
    using Callback = std::function<void(bool light)>;

    // None when there is no session bus address; returns at once, the
    // thread connecting on its own.
    static std::unique_ptr<ThemeWatch> start(Callback on_change);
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

}  // namespace tsry
