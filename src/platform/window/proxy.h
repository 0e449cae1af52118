// The event-loop proxy: any thread posts a message; the UI thread receives
// the messages in posting order. Messages live in our own unbounded queue, and
// the loop is woken by one coalesced wake-up, so nothing is lost however many
// messages pile up (SDL's own event queue drops events past its capacity).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/window/window.h"

namespace tsry {

template <class T>
class MessageQueue {
  public:
    void push(T message) {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        queue_.push_back(std::move(message));
    }
    // Takes everything posted so far, oldest first.
    std::deque<T> take_all() {
        std::lock_guard lock(mutex_);
        return std::exchange(queue_, {});
    }
    // After close, posts are dropped.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
    }
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

  private:
    mutable std::mutex mutex_;
    std::deque<T> queue_;
    bool closed_ = false;
};

template <class T>
class Proxy {
  public:
    Proxy() = default;
    Proxy(std::shared_ptr<MessageQueue<T>> queue, std::shared_ptr<Waker> waker)
        : queue_(std::move(queue)), waker_(std::move(waker)) {}

    // Safe from any thread; a no-op once the loop has ended.
    void post(T message) const {
        if (!queue_) return;
        queue_->push(std::move(message));
        if (waker_) waker_->wake();
    }
    MessageQueue<T>* queue() const { return queue_.get(); }

  private:
    std::shared_ptr<MessageQueue<T>> queue_;
    std::shared_ptr<Waker> waker_;
};

}  // namespace tsry
