// Detached threads started in quick succession, as the program starts its
// loaders and workers: each body runs exactly once, with what it captured,
// and is destroyed afterwards. On Windows this is where the C++ runtime's
// own detach once lost a thread or handed one a null argument.
#include "platform/threads/detached_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tsry {
namespace {

struct Tally {
    std::mutex lock;
    std::condition_variable changed;
    int ran = 0;
    int destroyed = 0;
    uint64_t sum = 0;
    std::vector<int> runs_of;

    // Waits until pred holds; generous, for a loaded machine under wine.
    template <class P>
    bool wait_for(P pred) {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::minutes(2), pred);
    }
};

// Counts its own destruction, so a body left alive (or destroyed twice)
// shows.
struct Guard {
    Tally* tally;
    bool moved_from = false;
    explicit Guard(Tally* t) : tally(t) {}
    Guard(Guard&& o) noexcept : tally(o.tally) { o.moved_from = true; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
        if (moved_from) return;
        std::lock_guard held(tally->lock);
        ++tally->destroyed;
        tally->changed.notify_all();
    }
};

TEST(DetachedThread, ManyStartedAtOnceEachRunOnceWithTheirOwnCaptureAndAreDestroyed) {
    constexpr int kThreads = 20000;
    Tally tally;
    tally.runs_of.assign(kThreads, 0);
    for (int i = 0; i < kThreads; ++i) {
        bool started = start_detached_thread([&tally, i, guard = Guard(&tally)] {
            std::lock_guard held(tally.lock);
            ++tally.ran;
            ++tally.runs_of[i];
            tally.sum += static_cast<uint64_t>(i);
            tally.changed.notify_all();
        });
        ASSERT_TRUE(started) << "thread " << i;
    }
    ASSERT_TRUE(tally.wait_for([&] {
        return tally.ran >= kThreads && tally.destroyed >= kThreads;
    })) << "ran "
        << tally.ran << ", destroyed " << tally.destroyed;
    std::lock_guard held(tally.lock);
    EXPECT_EQ(tally.ran, kThreads);
    EXPECT_EQ(tally.destroyed, kThreads);
    EXPECT_EQ(tally.sum, uint64_t{kThreads} * (kThreads - 1) / 2);
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(tally.runs_of[i], 1) << "thread " << i;
}

}  // namespace
}  // namespace tsry
