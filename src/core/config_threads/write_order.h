// WriteOrder: keeps the writes of one configuration file in the order they
// were asked for. Each request takes a ticket on the UI thread; the writing
// thread writes only while its ticket is still the newest one, and writes run
// one at a time. A write that a newer request supersedes before it starts is
// skipped, so an older text can never replace a newer one on disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/result.h"

namespace tsry {

class WriteOrder {
  public:
    // The number of a new write request; numbers start at 1 and only grow.
    uint64_t take_ticket() { return ++newest_; }

    // Runs write() unless a newer ticket was taken; writes never overlap.
    // Returns nothing when the write was skipped.
    std::optional<Status<>> write_if_newest(uint64_t ticket,
                                            const std::function<Status<>()>& write) {
        std::lock_guard lock(writing_);
        if (ticket != newest_.load()) return std::nullopt;
        return write();
    }

  private:
    std::atomic<uint64_t> newest_{0};  // the latest ticket handed out
    std::mutex writing_;               // held while a write runs
};

// One write's place in its WriteOrder.
struct WriteTicket {
    std::shared_ptr<WriteOrder> order;  // shared by all writes of the file
    uint64_t number = 0;                // from order->take_ticket()
};

// A ticket for a new write of the file that order guards.
inline WriteTicket next_write(const std::shared_ptr<WriteOrder>& order) {
    return WriteTicket{order, order->take_ticket()};
}

}  // namespace tsry
