// Channel<T>: an unbounded, ordered queue from any number of senders to one
// receiver. It ends when the last sender is dropped (the receiver sees the end
// once the queue is empty) or when the receiver closes it (later sends are
// dropped). The Markdown worker receives its requests through one; the UI
// thread receives every background message through another.
//
// Values arrive in the order they were sent (across senders: in the order the
// sends took the lock). Sending never blocks; `recv` waits for the next value,
// `take_all` takes what is there without waiting.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tsry {

namespace channel_detail {

template <class T>
struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    size_t senders = 0;   // live Sender values
    bool closed = false;  // the receiver closed the channel; sends are dropped
};

}  // namespace channel_detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel();

template <class T>
class Sender {
  public:
    Sender() = default;  // a sender of no channel; send drops the value
    Sender(const Sender& o) : state_(o.state_) { attach(); }
    Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {
        if (std::exchange(o.owed_, false) && state_) state_->ready.notify_one();
    }
    Sender& operator=(Sender o) noexcept {
        wake_owed();
        std::swap(state_, o.state_);
        return *this;
    }
    ~Sender() {
        wake_owed();
        detach();
    }

    // Queues value; false (and the value is dropped) when the sender belongs
    // to no channel or the receiver closed it.
    bool send(T value) const {
        if (!state_) return false;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->closed) return false;
            state_->queue.push_back(std::move(value));
        }
        if (held_)
            owed_ = true;
        else
            state_->ready.notify_one();
        return true;
    }

    // While held, what this sender sends is queued as ever, in order, but
    // the receiver's thread is woken for it only at release (or when the
    // sender goes). The UI thread holds its requests to a worker while it
    // handles input and draws the frame for it, so that the worker and its
    // answer do not take turns with that frame. A held sender belongs to
    // one thread.
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        wake_owed();
    }

    bool connected() const { return state_ != nullptr; }

  private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Sender(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) {
        attach();
    }

    void attach() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    void detach() {
        if (!state_) return;
        bool last;
        {
            std::lock_guard lock(state_->mutex);
            last = --state_->senders == 0;
        }
        if (last) state_->ready.notify_all();
        state_.reset();
    }

    void wake_owed() const {
        if (std::exchange(owed_, false) && state_) state_->ready.notify_one();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
    bool held_ = false;
    mutable bool owed_ = false;  // a value was queued while held
};

template <class T>
class Receiver {
  public:
    Receiver() = default;

    // The next value; nullopt once the channel is empty and closed.
    std::optional<T> recv() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        if (state_->queue.empty()) return std::nullopt;
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    // Everything sent so far, oldest first, without waiting.
    std::deque<T> take_all() {
        std::lock_guard lock(state_->mutex);
        return std::exchange(state_->queue, {});
    }

    // Drops what is queued; every later send is dropped on the sending thread.
    void close() {
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->closed = true;
            dropped.swap(state_->queue);
        }
    }

  private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> s) : state_(std::move(s)) {}

    std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<channel_detail::State<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace tsry
