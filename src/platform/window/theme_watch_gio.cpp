#include "platform/window/theme_watch_gio.h"

#include <cstdlib>
#include <future>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/gio/gio_library.h"

namespace tsry {

struct ThemeWatch::State {
    Callback on_change;
    std::function<void()> on_settled;
    // Set by the thread before it tells `loaded`, which carries GIO too
    // (null when there is none).
    const GioLibrary* gio = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::promise<const GioLibrary*> loaded_promise;
    std::future<const GioLibrary*> loaded;
    std::thread thread;
};

namespace {

// The value may arrive wrapped in further variants (older portals).
GVariant* unwrap(const GioLibrary* gio, GVariant* value) {
    gio->variant_ref(value);
    while (gio->variant_is_of_type(value, variant_type("v"))) {
        GVariant* inner = gio->variant_get_variant(value);
        gio->variant_unref(value);
        value = inner;
    }
    return value;
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer user_data) {
    auto* state = static_cast<ThemeWatch::State*>(user_data);
    const GioLibrary* gio = state->gio;
    if (!gio->variant_is_of_type(parameters, variant_type("(ssv)"))) return;
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    gio->variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    if (std::string_view(ns) == "org.freedesktop.appearance" &&
        std::string_view(key) == "color-scheme") {
        GVariant* v = unwrap(gio, value);
        if (gio->variant_is_of_type(v, variant_type("u"))) {
            state->on_change(color_scheme_is_light(gio->variant_get_uint32(v)));
        }
        gio->variant_unref(v);
    }
    gio->variant_unref(value);
}

// The portal's color-scheme now, asked on the watch's own connection; none
// when no portal answers or it states no preference (0).
std::optional<bool> read_preference(const GioLibrary* gio, GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* reply = gio->dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        gio->variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), variant_type("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 200, nullptr, &error);
    if (reply == nullptr) {
        gio->clear_error(&error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    gio->variant_get(reply, "(v)", &value);
    GVariant* v = unwrap(gio, value);
    std::optional<bool> light;
    if (gio->variant_is_of_type(v, variant_type("u"))) {
        const unsigned scheme = gio->variant_get_uint32(v);
        if (scheme == 1 || scheme == 2) light = color_scheme_is_light(scheme);
    }
    gio->variant_unref(v);
    gio->variant_unref(value);
    gio->variant_unref(reply);
    return light;
}

void settle(const ThemeWatch::State& s) {
    if (s.on_settled) s.on_settled();
}

gboolean quit_loop(gpointer loop) {
    const GioLibrary* gio = gio_library();
    gio->main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

bool color_scheme_is_light(unsigned value) {
    return value == 2;
}

void ThemeReport::settle() {
    {
        std::lock_guard lock(mutex_);
        settled_ = true;
    }
    changed_.notify_all();
}

bool ThemeReport::await_settled(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    if (settled_ || gave_up_) return settled_;
    if (!changed_.wait_for(lock, bound, [&] { return settled_; })) gave_up_ = true;
    return settled_;
}

ThemeWatch::ThemeWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<ThemeWatch> ThemeWatch::start(Callback on_change,
                                              std::function<void()> on_settled) {
    // Without a session bus address GIO would try to autolaunch a bus.
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (addr == nullptr || *addr == '\0') return nullptr;
    auto state = std::make_unique<State>();
    state->on_change = std::move(on_change);
    state->on_settled = std::move(on_settled);
    State* s = state.get();
    // GIO is loaded on the thread too: the caller does not wait for its
    // libraries, nor for the bus.
    s->loaded = s->loaded_promise.get_future();
    state->thread = std::thread([s] {
        const GioLibrary* gio = gio_library();
        if (gio == nullptr) {
            settle(*s);
            s->loaded_promise.set_value(nullptr);
            return;
        }
        s->gio = gio;
        s->context = gio->main_context_new();
        s->loop = gio->main_loop_new(s->context, FALSE);
        s->loaded_promise.set_value(gio);
        gio->main_context_push_thread_default(s->context);
        GError* error = nullptr;
        GDBusConnection* bus = gio->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus == nullptr) {
            gio->clear_error(&error);
            gio->main_context_pop_thread_default(s->context);
            settle(*s);
            return;
        }
        guint id = gio->dbus_connection_signal_subscribe(
            bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings",
            "SettingChanged", "/org/freedesktop/portal/desktop", "org.freedesktop.appearance",
            G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, s, nullptr);
        // Read once listening, so that no change falls between the two;
        // no answer (no portal, no preference) leaves it dark.
        if (auto light = read_preference(gio, bus)) s->on_change(*light);
        settle(*s);
        gio->main_loop_run(s->loop);
        gio->dbus_connection_signal_unsubscribe(bus, id);
        gio->object_unref(bus);
        gio->main_context_pop_thread_default(s->context);
    });
    return std::unique_ptr<ThemeWatch>(new ThemeWatch(std::move(state)));
}

ThemeWatch::~ThemeWatch() {
    const GioLibrary* gio = state_->loaded.get();
    if (gio == nullptr) {  // no GIO: the thread has ended
        state_->thread.join();
        return;
    }
    // Queued on the watch thread's own context, which that thread holds: it
    // ends the loop whether the thread is in it yet or still connecting.
    GSource* quit = gio->idle_source_new();
    gio->source_set_callback(quit, quit_loop, state_->loop, nullptr);
    gio->source_attach(quit, state_->context);
    gio->source_unref(quit);
    state_->thread.join();
    gio->main_loop_unref(state_->loop);
    gio->main_context_unref(state_->context);
}

}  // namespace tsry
