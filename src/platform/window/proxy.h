// The event-loop proxy: any thread posts a message; the UI thread receives
// the messages in posting order. Messages travel through an unbounded channel
// of our own, and the loop is woken by one coalesced wake-up, so nothing is
// lost however many messages pile up (SDL's own event queue drops events past
// its capacity).
#pragma once

#include <memory>
#include <utility>

#include "base/channel.h"
#include "platform/window/window.h"

namespace tsry {

template <class T>
class Proxy {
  public:
    Proxy() = default;  // posts nowhere
    Proxy(Sender<T> sender, std::shared_ptr<Waker> waker)
        : sender_(std::move(sender)), waker_(std::move(waker)) {}

    // Safe from any thread. Once the UI thread has closed its receiver (the
    // loop ended), the message is dropped here, on the posting thread.
    void post(T message) const {
        if (sender_.send(std::move(message)) && waker_) waker_->wake();
    }

  private:
    Sender<T> sender_;
    std::shared_ptr<Waker> waker_;
};

}  // namespace tsry
