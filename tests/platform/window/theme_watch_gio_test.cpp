// links: PkgConfig::GIO
// label: platform
// The desktop theme watch against a private session bus: the preference the
// portal gives when the watch starts and each SettingChanged signal of the
// portal for color-scheme reach the callback; other settings and other
// senders do not.
#include "platform/window/theme_watch_gio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/private_bus.h"

namespace tsry {
namespace {

// The watch against a private session bus with a stand-in portal.
class PrivateBus : public ::testing::Test {
  public:
    void SetUp() override {
        if (!testing::PrivateBus::available()) GTEST_SKIP() << "no dbus-daemon";
        bus_.emplace();
        ASSERT_TRUE(bus_->ready()) << bus_->problem();
    }
    void TearDown() override { bus_.reset(); }

    void own_portal_name() { ASSERT_TRUE(bus_->own_portal_name()); }
    void emit(const char* ns, const char* key, uint32_t value) { bus_->emit(ns, key, value); }
    void answer_reads(uint32_t value, bool held = false) {
        ASSERT_TRUE(bus_->answer_reads(value, held));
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

    std::optional<testing::PrivateBus> bus_;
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

    bus_->read_value = 0;  // no preference: nothing reported, dark stays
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

// The watch settles once, after it has passed on the preference read at the
// start, or when there is none to pass on; a window waiting for it then
// finds the answer already reported.
TEST_F(PrivateBus, TheWatchSettlesAfterItsFirstAnswerOrWithoutOne) {
    const struct {
        const char* what;
        bool portal;                     // the portal's name is owned
        std::optional<uint32_t> answer;  // what Read answers; none: no answer at all
        std::vector<std::string> seen;
    } cases[] = {
        {"a light desktop", true, 2u, {"light", "settled"}},
        {"a dark desktop", true, 1u, {"dark", "settled"}},
        {"no preference", true, 0u, {"settled"}},
        {"no portal", false, std::nullopt, {"settled"}},
        {"a portal that never answers", true, std::nullopt, {"settled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus_.emplace();
        ASSERT_TRUE(bus_->ready()) << bus_->problem();
        if (c.portal) own_portal_name();
        if (c.portal) answer_reads(c.answer.value_or(0), !c.answer);
        std::mutex mutex;
        std::vector<std::string> seen;
        ThemeReport report;
        auto watch = ThemeWatch::start(
            [&](bool light) {
                std::lock_guard lock(mutex);
                seen.push_back(light ? "light" : "dark");
            },
            [&] {
                {
                    std::lock_guard lock(mutex);
                    seen.push_back("settled");
                }
                report.settle();
            });
        ASSERT_TRUE(watch);
        ASSERT_TRUE(report.await_settled(std::chrono::seconds(20)));
        watch.reset();  // joined: nothing comes after
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(ThemeReport, ReportsNewsAndWaitsForTheFirstAnswerOnce) {
    ThemeReport report;
    EXPECT_FALSE(report.light());
    EXPECT_FALSE(report.report(false));  // dark was assumed already
    EXPECT_TRUE(report.report(true));
    EXPECT_TRUE(report.light());
    EXPECT_FALSE(report.report(true));

    std::thread answer([&] { report.settle(); });
    EXPECT_TRUE(report.await_settled(std::chrono::hours(1)));
    answer.join();
    EXPECT_TRUE(report.await_settled(std::chrono::hours(1)));

    // A wait that ran out is not repeated: a window with a watch that never
    // answers waits once, not at every settings change.
    ThemeReport silent;
    EXPECT_FALSE(silent.await_settled(std::chrono::milliseconds(1)));
    auto again =
        std::async(std::launch::async, [&] { return silent.await_settled(std::chrono::hours(1)); });
    ASSERT_EQ(again.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(again.get());
    silent.settle();
    EXPECT_TRUE(silent.await_settled(std::chrono::hours(1)));
}

TEST(ThemeWatch, NoSessionBusNoWatch) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(ThemeWatch::start([](bool) {}));
    // A bus named but not there: the watch settles without an answer.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessary-test-bus", 1);
    ThemeReport report;
    auto watch = ThemeWatch::start([](bool) { ADD_FAILURE() << "an answer from no bus"; },
                                   [&] { report.settle(); });
    ASSERT_TRUE(watch);
    EXPECT_TRUE(report.await_settled(std::chrono::seconds(20)));
    watch.reset();
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(color_scheme_is_light(2));
    EXPECT_FALSE(color_scheme_is_light(1));
    EXPECT_FALSE(color_scheme_is_light(0));
}

}  // namespace
}  // namespace tsry
