/*
 * Implements the recording presenter and the scripted event loop declared in the header. The
 * presenter keeps a zeroed pixel buffer sized by resize(), and records the damage list of each
 * present() call. While `fail` is set, both calls return an error instead. The loop shares one
 * Wake object with every holder of waker(): wake() sets `pending` under its mutex and notifies,
 * and run() blocks on that condition only when nothing else could resume it. Both run()'s end and
 * the destructor mark the Wake closed, so later wake() calls change nothing.
 */
#include "platform/window/headless.h"

namespace tsry {

Status<PlatformError> HeadlessPresenter::resize(uint32_t w, uint32_t h) {
    if (fail) return Err{PlatformError{"presenter unavailable"}};
    // The size is computed in size_t so a large w*h does not wrap in 32 bits; every pixel is reset
    // to 0 and earlier content is dropped.
    pixels.assign(static_cast<size_t>(w) * h, 0);
    current = {w, h};
    return ok_unit();
}

Status<PlatformError> HeadlessPresenter::present(std::span<const PresentRect> damage) {
    if (fail) return Err{PlatformError{"presenter unavailable"}};
    // One copy of the damage per call, so presented.size() counts calls; an empty span still adds
    // an empty entry.
    presented.emplace_back(damage.begin(), damage.end());
    return ok_unit();
}

class HeadlessEventLoop::Wake final : public Waker {
  public:
    void wake() override {
        std::lock_guard lock(mutex);
        // Once closed, a wake neither sets pending nor notifies, so a waker kept after the loop is
        // done has no effect.
        if (closed) return;
        pending = true;
        cv.notify_one();
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool pending = false;
    bool closed = false;
};

HeadlessEventLoop::HeadlessEventLoop() : waker_(std::make_shared<Wake>()) {}

HeadlessEventLoop::~HeadlessEventLoop() {
    std::lock_guard lock(waker_->mutex);
    waker_->closed = true;
}

Result<std::shared_ptr<Window>, PlatformError> HeadlessEventLoop::create_window(
    const WindowAttributes& a) {
    if (fail_window) return Err{PlatformError{"no display"}};
    // Each call replaces `window`, so run() only sends redraws to the last window created.
    window = std::make_shared<HeadlessWindow>();
    window->attributes = a;
    // A logical size is multiplied by the new window's scale, 1.0 unless changed, and truncated by
    // the cast: 800 x 600 stays 800 x 600.
    if (a.size_is_physical)
        window->size = {a.width, a.height};
    else
        window->size = {static_cast<uint32_t>(a.width * window->scale),
                        static_cast<uint32_t>(a.height * window->scale)};
    window->maximized = a.maximized;
    return std::shared_ptr<Window>(window);
}

Result<std::unique_ptr<Presenter>, PlatformError> HeadlessEventLoop::create_presenter(
    const std::shared_ptr<Window>&) {
    if (fail_presenter) return Err{PlatformError{"no surface"}};
    auto p = std::make_unique<HeadlessPresenter>();
    presenter = p.get();
    return std::unique_ptr<Presenter>(std::move(p));
}

std::shared_ptr<Waker> HeadlessEventLoop::waker() {
    return waker_;
}

void HeadlessEventLoop::run(LoopHandler& handler) {
    causes.push_back(StartCause::Init);
    handler.new_events(*this, StartCause::Init);
    handler.resumed(*this);
    for (int i = 0; i < max_iterations && !exit_; ++i) {
        if (window && window->redraw_pending) {
            window->redraw_pending = false;
            handler.window_event(*this, wev::RedrawRequested{});
            // The exit flag is checked after each handler call, so exit() from a handler stops the
            // loop before any further callback.
            if (exit_) break;
        }
        handler.about_to_wait(*this);
        if (exit_) break;

        bool woke = false;
        {
            std::unique_lock lock(waker_->mutex);
            // The wait ends on a wake or after idle_timeout of real time. The predicate keeps a
            // spurious wake-up from counting as a wake.
            if (!waker_->pending && script_.empty() && !flow_.wait_until)
                waker_->cv.wait_for(lock, idle_timeout, [&] { return waker_->pending; });
            // Clearing pending here turns any number of wakes since the last pass into a single
            // user_wake call.
            woke = std::exchange(waker_->pending, false);
        }
        if (!woke && script_.empty()) {
            if (!flow_.wait_until) break;  // nothing will ever come
            // The manual clock only moves forward, straight to the deadline.
            if (time_.now() < *flow_.wait_until) time_.set(*flow_.wait_until);
        }
        // With a deadline at 5 s and the clock jumped to 5 s, the cause is ResumeTimeReached. If
        // scripted events resume the loop while the clock reads 3 s, or no deadline is set, the
        // cause is WaitCancelled.
        StartCause cause = (flow_.wait_until && time_.now() >= *flow_.wait_until)
                               ? StartCause::ResumeTimeReached
                               : StartCause::WaitCancelled;
        causes.push_back(cause);
        handler.new_events(*this, cause);
        if (woke) handler.user_wake(*this);
        // All scripted events are drained in order in this pass, including ones a handler pushes
        // meanwhile; the drain stops early on exit().
        while (!exit_ && !script_.empty()) {
            WindowEvent ev = std::move(script_.front());
            script_.pop_front();
            handler.window_event(*this, ev);
        }
    }
    std::lock_guard lock(waker_->mutex);
    waker_->closed = true;
}

}  // namespace tsry
