// A D-Bus session bus of a test's own (dbus-daemon, ended with the test)
// and, on it, a stand-in for the freedesktop settings portal: it can own the
// portal's name, answer Settings.Read for org.freedesktop.appearance
// color-scheme (at once, or held until the test lets the answers go) and
// emit SettingChanged. The test process takes the bus's address as its
// DBUS_SESSION_BUS_ADDRESS until the bus ends.
//
// Tests that use it link GIO (`// links: PkgConfig::GIO`).
#pragma once

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/process.h"

namespace tsry::testing {

class PrivateBus {
  public:
    // Whether the machine has a dbus-daemon to start.
    static bool available() { return ::access("/usr/bin/dbus-daemon", X_OK) == 0; }

    PrivateBus() {
        daemon_ = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
        if (daemon_.pid <= 0) return;
        char ch;
        while (::read(daemon_.out_fd, &ch, 1) == 1 && ch != '\n') address_ += ch;
        if (address_.empty()) return;
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_address_ = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        GError* error = nullptr;
        sender_ = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (sender_ == nullptr) {
            problem_ = error ? error->message : "no connection";
            g_clear_error(&error);
        }
    }
    ~PrivateBus() {
        if (answering_.joinable()) {
            stop_answering_ = true;
            answering_.join();
        }
        for (GDBusMethodInvocation* held : held_) g_object_unref(held);
        if (sender_) g_object_unref(sender_);
        if (context_) g_main_context_unref(context_);
        if (info_) g_dbus_node_info_unref(info_);
        if (daemon_.pid > 0) {
            ::kill(daemon_.pid, SIGTERM);
            wait_exit(daemon_.pid, std::chrono::seconds(5));
        }
        if (address_.empty()) return;
        if (old_address_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Up, with a connection of the test's own; else why not.
    bool ready() const { return sender_ != nullptr; }
    std::string problem() const {
        return address_.empty() ? "dbus-daemon gave no address" : problem_;
    }
    const std::string& address() const { return address_; }

    bool own_portal_name() {
        GVariant* r = g_dbus_connection_call_sync(
            sender_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (r == nullptr) return false;
        g_variant_unref(r);
        return true;
    }

    void emit(const char* ns, const char* key, uint32_t value) {
        g_dbus_connection_emit_signal(
            sender_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
            "SettingChanged",
            g_variant_new("(ssv)", ns, key, g_variant_new_variant(g_variant_new_uint32(value))),
            nullptr);
        g_dbus_connection_flush_sync(sender_, nullptr, nullptr);
    }

    // Answers the portal's Settings.Read for color-scheme with `value` (read
    // when the answer goes out), on a thread of its own, from now until the
    // bus ends. Held: the answers wait until release_answers().
    bool answer_reads(uint32_t value, bool held = false) {
        static const char* const xml =
            "<node><interface name='org.freedesktop.portal.Settings'>"
            "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='v' direction='out'/></method></interface></node>";
        info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        if (info_ == nullptr) return false;
        read_value = value;
        release_ = !held;
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
                auto* bus = static_cast<PrivateBus*>(self);
                const gchar* ns = nullptr;
                const gchar* key = nullptr;
                g_variant_get(parameters, "(&s&s)", &ns, &key);
                if (std::string_view(ns) != "org.freedesktop.appearance" ||
                    std::string_view(key) != "color-scheme") {
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
                    return;
                }
                ++bus->reads_asked;
                bus->held_.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
                bus->answer_held();
            },
            nullptr,
            nullptr,
            {}};
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        const guint id = g_dbus_connection_register_object(
            sender_, "/org/freedesktop/portal/desktop", info_->interfaces[0], &vtable, this,
            nullptr, nullptr);
        g_main_context_pop_thread_default(context_);
        if (id == 0) return false;
        answering_ = std::thread([this] {
            while (!stop_answering_) {
                g_main_context_iteration(context_, FALSE);
                answer_held();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        return true;
    }
    // Held answers go out now, and later ones at once.
    void release_answers() { release_ = true; }

    std::atomic<uint32_t> read_value{0};
    std::atomic<int> reads_asked{0};  // Read calls for color-scheme so far

  private:
    // On the answering thread.
    void answer_held() {
        if (!release_) return;
        for (GDBusMethodInvocation* invocation : held_) {
            // Wrapped twice, as older portals answer.
            g_dbus_method_invocation_return_value(
                invocation,
                g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(read_value))));
            g_object_unref(invocation);
        }
        held_.clear();
    }

    Child daemon_;
    std::string address_;
    std::string problem_;
    std::optional<std::string> old_address_;
    GDBusConnection* sender_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    GMainContext* context_ = nullptr;
    std::vector<GDBusMethodInvocation*> held_;  // touched on the answering thread only
    std::atomic<bool> release_{true};
    std::atomic<bool> stop_answering_{false};
    std::thread answering_;
};

}  // namespace tsry::testing
