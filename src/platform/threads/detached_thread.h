#pragma once
// A thread nobody joins: started, then left to end by itself.
//
// On Windows the C++ runtime's threads come from winpthreads, whose detach
// of a thread that has just returned from its function but not yet exited
// hands the thread's record back while the thread still uses it: the next
// thread started may then run with a null argument, or not at all. There a
// detached thread is therefore a system thread of its own, never a
// std::thread that is detached.

#include <memory>
#include <utility>

namespace tsry {

struct DetachedBody {
    virtual ~DetachedBody() = default;
    virtual void run() = 0;
};

// Starts body on a new thread that owns it; false when the system cannot
// start one (body is then destroyed here).
bool start_detached_body(std::unique_ptr<DetachedBody> body);

template <class F>
bool start_detached_thread(F body) {
    struct Body final : DetachedBody {
        F f;
        explicit Body(F g) : f(std::move(g)) {}
        void run() override { f(); }
    };
    return start_detached_body(std::make_unique<Body>(std::move(body)));
}

}  // namespace tsry
