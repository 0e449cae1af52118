// Monotonic time for the event loop and every deadline of the shell. The
// clock is a small interface so headless tests can drive time by hand.
#pragma once

#include <chrono>

namespace tsry {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = Clock::duration;

// Where the shell reads "now" from.
class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual Instant now() const = 0;
};

class SystemTime final : public TimeSource {
  public:
    Instant now() const override { return Clock::now(); }
};

// A clock that moves only when told to.
class ManualTime final : public TimeSource {
  public:
    explicit ManualTime(Instant start = Instant{} + std::chrono::hours(1)) : now_(start) {}
    Instant now() const override { return now_; }
    void advance(Duration d) { now_ += d; }
    void set(Instant t) { now_ = t; }

  private:
    Instant now_;
};

}  // namespace tsry
