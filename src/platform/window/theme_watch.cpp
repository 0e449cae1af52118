/*
 * Listens on a GLib thread of its own for the settings portal's SettingChanged signal and passes
 * each color-scheme change to a callback. start makes a private main context and loop. The thread
 * then makes that context its default, connects to the session bus, subscribes and runs the loop.
 * A promise tells start whether the subscription succeeded. The destructor queues a quit on that
 * context, joins the thread, then frees the loop and context.
 */
#include "platform/window/theme_watch.h"

#include <gio/gio.h>

#include <cstdlib>
#include <future>
#include <string_view>
#include <thread>

namespace tsry {

// The watch thread and the signal handler reach this through a raw pointer, which stays valid
// because the owner joins the thread before the State is destroyed.
struct ThemeWatch::State {
    Callback on_change;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
};

namespace {

// The value may arrive wrapped in further variants (older portals).
GVariant* unwrap(GVariant* value) {
    // Takes its own reference first, so the caller's value and the returned one are each released
    // separately. Each unwrapping step drops the outer level's reference.
    g_variant_ref(value);
    while (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    return value;
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer user_data) {
    // Signals of any other shape are ignored.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // &s borrows the strings from parameters, while v hands back a new reference that is released
    // at the end.
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    if (std::string_view(ns) == "org.freedesktop.appearance" &&
        std::string_view(key) == "color-scheme") {
        GVariant* v = unwrap(value);
        if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) {
            auto* state = static_cast<ThemeWatch::State*>(user_data);
            // Runs on the watch thread. Example: 2 reports light, while 1, 0 or any other number
            // reports dark.
            state->on_change(color_scheme_is_light(g_variant_get_uint32(v)));
        }
        g_variant_unref(v);
    }
    g_variant_unref(value);
}

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

bool color_scheme_is_light(unsigned value) {
    return value == 2;
}

ThemeWatch::ThemeWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<ThemeWatch> ThemeWatch::start(Callback on_change) {
    // Without a session bus address GIO would try to autolaunch a bus.
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Returns before any GLib object is made, so nothing is left to free.
    if (addr == nullptr || *addr == '\0') return nullptr;

    auto state = std::make_unique<State>();
    state->on_change = std::move(on_change);
    state->context = g_main_context_new();
    state->loop = g_main_loop_new(state->context, FALSE);
    // start blocks on ready until the thread sets a value, so the promise captured by reference
    // outlives both set_value calls.
    std::promise<bool> subscribed;
    std::future<bool> ready = subscribed.get_future();
    State* s = state.get();
    state->thread = std::thread([s, &subscribed] {
        // As thread default, this context is where the subscription's callbacks are dispatched,
        // that is, in the loop run below.
        g_main_context_push_thread_default(s->context);
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus == nullptr) {
            g_clear_error(&error);
            // The context is popped on this path too, before the thread ends.
            g_main_context_pop_thread_default(s->context);
            subscribed.set_value(false);
            return;
        }
        guint id = g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings",
            "SettingChanged", "/org/freedesktop/portal/desktop", "org.freedesktop.appearance",
            G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, s, nullptr);
        // Set only after subscribing, so a watch that start returns is already listening.
        subscribed.set_value(true);
        // Blocks until the destructor's idle source quits the loop. Unsubscribing then happens on
        // the thread that subscribed.
        g_main_loop_run(s->loop);
        g_dbus_connection_signal_unsubscribe(bus, id);
        g_object_unref(bus);
        g_main_context_pop_thread_default(s->context);
    });
    // On failure the thread has already returned, so joining and freeing loop and context leaves
    // nothing behind.
    if (!ready.get()) {
        state->thread.join();
        g_main_loop_unref(state->loop);
        g_main_context_unref(state->context);
        return nullptr;
    }
    return std::unique_ptr<ThemeWatch>(new ThemeWatch(std::move(state)));
}

ThemeWatch::~ThemeWatch() {
    // Queued on the watch thread's own context, which that thread holds.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(quit, quit_loop, state_->loop, nullptr);
    g_source_attach(quit, state_->context);
    g_source_unref(quit);
    // The join comes before the unrefs because the thread uses the loop and context until it
    // returns.
    state_->thread.join();
    g_main_loop_unref(state_->loop);
    g_main_context_unref(state_->context);
}

}  // namespace tsry
