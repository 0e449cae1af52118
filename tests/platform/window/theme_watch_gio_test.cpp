// links: PkgConfig::GIO
// label: platform
// The desktop theme watch against a private session bus: the preference the
// portal gives when the watch starts and each SettingChanged signal of the
// portal for color-scheme reach the callback; other settings and other
// senders do not.
#include "platform/window/theme_watch_gio.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "support/process.h"

namespace tsry {
namespace {

using testing::Child;

class PrivateBus : public ::testing::Test {
  public:
    void SetUp() override {
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "no dbus-daemon";
        daemon_ =
            testing::spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
        ASSERT_GT(daemon_.pid, 0);
        std::string address;
        char ch;
        while (::read(daemon_.out_fd, &ch, 1) == 1 && ch != '\n') address += ch;
        ASSERT_FALSE(address.empty());
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (old) old_address_ = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        GError* error = nullptr;
        sender_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        ASSERT_NE(sender_, nullptr) << (error ? error->message : "");
    }
    void TearDown() override {
        if (answering_.joinable()) {
            stop_answering_ = true;
            answering_.join();
        }
        if (sender_) g_object_unref(sender_);
        if (context_) g_main_context_unref(context_);
        if (info_) g_dbus_node_info_unref(info_);
        if (daemon_.pid > 0) {
            ::kill(daemon_.pid, SIGTERM);
            testing::wait_exit(daemon_.pid, std::chrono::seconds(5));
        }
        if (old_address_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void own_portal_name() {
        GVariant* r = g_dbus_connection_call_sync(
            sender_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        ASSERT_NE(r, nullptr);
        g_variant_unref(r);
    }
    void emit(const char* ns, const char* key, uint32_t value) {
        g_dbus_connection_emit_signal(
            sender_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
            "SettingChanged",
            g_variant_new("(ssv)", ns, key, g_variant_new_variant(g_variant_new_uint32(value))),
            nullptr);
        g_dbus_connection_flush_sync(sender_, nullptr, nullptr);
    }

    // Emits until the watch answers (its subscription reaches the bus a
    // moment after it starts); -1 when nothing arrived within 5 s.
    int emit_until_seen(std::atomic<int>& seen, uint32_t value) {
        for (int i = 0; i < 100 && seen.load() < 0; ++i) {
            emit("org.freedesktop.appearance", "color-scheme", value);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return seen.load();
    }

    // Answers the portal's Settings.Read for color-scheme with `value`, on a
    // thread of its own, from now until the test ends.
    void answer_reads(uint32_t value) {
        static const char* const xml =
            "<node><interface name='org.freedesktop.portal.Settings'>"
            "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='v' direction='out'/></method></interface></node>";
        info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        ASSERT_NE(info_, nullptr);
        read_value_ = value;
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
                const gchar* ns = nullptr;
                const gchar* key = nullptr;
                g_variant_get(parameters, "(&s&s)", &ns, &key);
                if (std::string_view(ns) != "org.freedesktop.appearance" ||
                    std::string_view(key) != "color-scheme") {
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
                    return;
                }
                const uint32_t v = static_cast<PrivateBus*>(self)->read_value_;
                // Wrapped twice, as older portals answer.
                g_dbus_method_invocation_return_value(
                    invocation,
                    g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(v))));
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
        ASSERT_GT(id, 0u);
        answering_ = std::thread([this] {
            while (!stop_answering_) {
                g_main_context_iteration(context_, FALSE);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

    Child daemon_;
    std::optional<std::string> old_address_;
    GDBusConnection* sender_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    GMainContext* context_ = nullptr;
    uint32_t read_value_ = 0;
    std::atomic<bool> stop_answering_{false};
    std::thread answering_;
};

TEST_F(PrivateBus, ColorSchemeChangesReachTheCallback) {
    own_portal_name();
    std::atomic<int> seen{-1};
    auto watch = ThemeWatch::start([&](bool light) { seen = light ? 1 : 0; });
    ASSERT_TRUE(watch);
    EXPECT_EQ(emit_until_seen(seen, 2), 1);
    seen = -1;
    emit("org.freedesktop.appearance", "accent-color", 2);
    emit("org.gnome.desktop.interface", "color-scheme", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.load(), -1);
    EXPECT_EQ(emit_until_seen(seen, 1), 0);
    seen = -1;
    EXPECT_EQ(emit_until_seen(seen, 0), 0);  // no preference reads as dark
    watch.reset();                           // stops and joins
}

// The watch reads the preference once it listens: a light desktop is
// reported with no change signalled; a dark one or none is not news.
TEST_F(PrivateBus, ThePreferenceFoundAtTheStartIsReported) {
    own_portal_name();
    answer_reads(2);
    std::atomic<int> seen{-1};
    auto start = std::chrono::steady_clock::now();
    auto watch = ThemeWatch::start([&](bool light) { seen = light ? 1 : 0; });
    ASSERT_TRUE(watch);
    // start() returned before the bus was asked anything.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    for (int i = 0; i < 250 && seen.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen.load(), 1);
    watch.reset();

    read_value_ = 0;  // no preference: nothing reported, dark stays
    seen = -1;
    watch = ThemeWatch::start([&](bool light) { seen = light ? 1 : 0; });
    ASSERT_TRUE(watch);
    EXPECT_EQ(emit_until_seen(seen, 1), 0);  // listening all the same
}

// Stopping a watch that has not connected yet still ends its thread.
TEST_F(PrivateBus, AWatchStoppedAtOnceEnds) {
    for (int i = 0; i < 20; ++i) {
        auto watch = ThemeWatch::start([](bool) {});
        ASSERT_TRUE(watch);
        watch.reset();
    }
}

TEST_F(PrivateBus, SignalsFromAnotherSenderAreIgnored) {
    std::atomic<int> seen{-1};
    auto watch = ThemeWatch::start([&](bool light) { seen = light ? 1 : 0; });
    ASSERT_TRUE(watch);
    for (int i = 0; i < 10; ++i) {
        emit("org.freedesktop.appearance", "color-scheme", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(seen.load(), -1);
}

TEST(ThemeWatch, NoSessionBusNoWatch) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(ThemeWatch::start([](bool) {}));
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    EXPECT_TRUE(color_scheme_is_light(2));
    EXPECT_FALSE(color_scheme_is_light(1));
    EXPECT_FALSE(color_scheme_is_light(0));
}

}  // namespace
}  // namespace tsry
