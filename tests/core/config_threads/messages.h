// Collects the messages a configuration thread posts, from any thread, and
// lets a test wait for one of a given kind.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/config_threads/config_messages.h"

namespace tsry {

struct Mailbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ConfigMessage> messages;

    ConfigSink sink() {
        return [this](ConfigMessage m) {
            std::lock_guard lock(mutex);
            messages.push_back(std::move(m));
            arrived.notify_all();
        };
    }

    template <class T>
    size_t count() {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const ConfigMessage& m : messages) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }

    // Waits until at least n messages of kind T have arrived.
    template <class T>
    bool wait_for(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, limit, [&] {
            size_t seen = 0;
            for (const ConfigMessage& m : messages) seen += std::holds_alternative<T>(m) ? 1 : 0;
            return seen >= n;
        });
    }

    // Takes the messages that arrived so far.
    std::vector<ConfigMessage> take() {
        std::lock_guard lock(mutex);
        return std::exchange(messages, {});
    }
};

}  // namespace tsry
