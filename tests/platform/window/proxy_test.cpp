// label: platform
#include "platform/window/proxy.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/window/headless.h"

namespace tsry {
namespace {

// sender is the posting thread's index and seq counts that thread's posts from 0, so the order of
// each sender's messages can be checked.
struct Msg {
    int sender;
    int seq;
};

// Drains the proxy's queue on every wake-up; exits once `expected` arrived.
class Collector final : public LoopHandler {
  public:
    Collector(Receiver<Msg>& q, size_t count) : queue(q), expected(count) {}
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl&) override {}
    void window_event(LoopControl&, const WindowEvent&) override {}
    // One wake-up can stand for many posts, so each wake drains everything queued rather than one
    // message.
    void user_wake(LoopControl& loop) override {
        for (Msg& m : queue.take_all()) got.push_back(m);
        // The check is >= and not ==, because one drain can carry the count past expected.
        if (got.size() >= expected) loop.exit();
    }
    // No deadline is given, so the loop only goes on when a post wakes it.
    void about_to_wait(LoopControl& loop) override { loop.set_control_flow({}); }

    Receiver<Msg>& queue;
    size_t expected;
    std::vector<Msg> got;
};

TEST(Proxy, ManyThreadsLoseNothingAndKeepEachSendersOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 30'000;  // 120,000 in all: more than SDL's queue holds
    auto [sender, queue] = make_channel<Msg>();
    HeadlessEventLoop loop;
    Proxy<Msg> proxy(sender, loop.waker());
    Collector handler(queue, kThreads * kPerThread);

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([proxy, t] {
            for (int i = 0; i < kPerThread; ++i) proxy.post({t, i});
        });
    // The loop runs on this thread while the senders post, and returns once the Collector exits.
    // The threads are joined only after that.
    loop.run(handler);
    for (auto& s : senders) s.join();

    ASSERT_EQ(handler.got.size(), size_t{kThreads * kPerThread});
    // next[t] is the seq still due from sender t. Senders may interleave, but each sender's
    // messages must arrive in order: after (1,0),(0,0),(1,1), next is {1,2}.
    std::vector<int> next(kThreads, 0);
    for (const Msg& m : handler.got) {
        ASSERT_EQ(m.seq, next[m.sender]) << "sender " << m.sender;
        ++next[m.sender];
    }
}

TEST(Proxy, OneSenderArrivesInPostingOrder) {
    auto [sender, queue] = make_channel<Msg>();
    HeadlessEventLoop loop;
    Proxy<Msg> proxy(sender, loop.waker());
    // All 1000 posts are made before the loop runs, so they are already queued when it starts.
    for (int i = 0; i < 1000; ++i) proxy.post({0, i});
    Collector handler(queue, 1000);
    loop.run(handler);
    ASSERT_EQ(handler.got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(handler.got[i].seq, i);
}

TEST(Proxy, PostingAfterTheLoopEndedIsHarmless) {
    auto [sender, queue] = make_channel<Msg>();
    // The proxy starts empty and is assigned inside the block, so it outlives the loop and its
    // waker.
    Proxy<Msg> proxy;
    {
        HeadlessEventLoop loop;
        proxy = Proxy<Msg>(sender, loop.waker());
        Collector handler(queue, 1);
        proxy.post({0, 0});
        loop.run(handler);
    }
    // With the queue closed, the later post must not be delivered.
    queue.close();
    proxy.post({0, 1});  // the loop and its waker are gone
    EXPECT_TRUE(queue.take_all().empty());
    Proxy<Msg>().post({0, 2});  // an empty proxy does nothing either
}

// Runs the timer pass like the shell: a deadline one second ahead, no window
// events at all.
class DeadlineHandler final : public LoopHandler {
  public:
    void new_events(LoopControl&, StartCause cause) override {
        // This counts only the passes that start because the deadline was reached.
        if (cause == StartCause::ResumeTimeReached) ++timer_runs;
    }
    void resumed(LoopControl& loop) override {
        // The deadline is set once, on resume, one second after the loop's current time.
        deadline = loop.time().now() + std::chrono::seconds(1);
    }
    void window_event(LoopControl&, const WindowEvent&) override {}
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override {
        // The loop exits on the first wait after the timer has run, and records the time it fired.
        if (timer_runs > 0) {
            fired_at = loop.time().now();
            loop.exit();
            return;
        }
        loop.set_control_flow({deadline});
    }
    Instant deadline;
    Instant fired_at;
    int timer_runs = 0;
};

TEST(EventLoop, DeadlineWithoutEventsStillWakesTheTimer) {
    HeadlessEventLoop loop;
    DeadlineHandler handler;
    loop.run(handler);
    EXPECT_EQ(handler.timer_runs, 1);
    // The timer must not fire before its deadline.
    EXPECT_GE(handler.fired_at, handler.deadline);
}

}  // namespace
}  // namespace tsry
