// A held sender: what it sends is queued at once and in order with what is
// sent unheld, and a receiver waiting on another thread is woken for it at
// the release, or when the sender goes, never left asleep with work queued.
#include "base/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tsry {
namespace {

TEST(HeldSender, QueuesInOrderAtOnce) {
    auto [to, from] = make_channel<int>();
    Sender<int> other = to;
    to.send(1);
    to.hold();
    to.send(2);
    other.send(3);  // another sender of the channel is not held
    to.send(4);
    std::deque<int> got = from.take_all();
    EXPECT_EQ(std::vector<int>(got.begin(), got.end()), (std::vector<int>{1, 2, 3, 4}));
    to.release();
    to.send(5);
    EXPECT_EQ(from.take_all().front(), 5);
}

// Each way a held sender with a value queued can stop holding must wake a
// receiver blocked in recv: release, being assigned another channel, being
// moved from and dropped, and going away while other senders remain.
TEST(HeldSender, EveryWayOutWakesTheWaitingReceiver) {
    const char* const ways[] = {"release", "assigned", "moved", "destroyed"};
    for (const char* way : ways) {
        auto [to, from] = make_channel<int>();
        Sender<int> keeps_it_open = to;
        std::promise<std::optional<int>> got;
        std::promise<void> started;
        std::thread receiver([&, rx = std::move(from)]() mutable {
            started.set_value();
            got.set_value(rx.recv());
        });
        // The receiver is to be asleep in recv when the value is queued;
        // had it not got there yet, it finds the value without being woken
        // and the case proves nothing, but does not fail.
        started.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto held = std::make_unique<Sender<int>>(std::move(to));
        held->hold();
        held->send(7);
        const std::string w = way;
        if (w == "release") {
            held->release();
        } else if (w == "assigned") {
            *held = Sender<int>();
        } else if (w == "moved") {
            Sender<int> taker = std::move(*held);
        } else {
            held.reset();
        }
        // Woken, it answers at once; a minute without means it sleeps on
        // with the value queued, and an unheld send wakes it to end.
        std::future<std::optional<int>> answer = got.get_future();
        if (answer.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
            ADD_FAILURE() << way << ": the receiver was not woken";
            keeps_it_open.send(0);
        }
        EXPECT_EQ(answer.get(), 7) << way;
        receiver.join();
    }
}

}  // namespace
}  // namespace tsry
