// Watches the desktop's light/dark preference: the freedesktop settings
// portal's SettingChanged signal for org.freedesktop.appearance color-scheme,
// received on a small GLib thread of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace tsry {

class ThemeWatch {
  public:
    // on_change(light) runs on the watch thread for every change of the
    // preference; "no preference" reads as dark.
    using Callback = std::function<void(bool light)>;

    // None when there is no session bus to listen on.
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
