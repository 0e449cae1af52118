// label: platform
// The SDL event loop over a queue that holds several keys at once, as it does
// when X delivers a burst of input (xdotool, a fast typist, a busy frame):
// the text SDL queues behind a key press belongs to that press only, and
// each key carries the modifiers that were held when it was pressed; and
// keys that take longer to handle than the loop's slice are painted between
// instead of after the whole queue.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "platform/window/window.h"
#include "support/seen_keys.h"

namespace tsry {
namespace {

SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode scan, uint16_t mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* chars) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, chars, sizeof e.text.text);
    return e;
}

using Seen = testing::SeenKey;

// Queues all events before the loop takes the first, then records presses
// until the loop has idled once.
class Recorder final : public LoopHandler {
  public:
    explicit Recorder(std::vector<SDL_Event> queued) : queued_(std::move(queued)) {}
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl&) override {
        for (SDL_Event& e : queued_) SDL_PushEvent(&e);
    }
    void window_event(LoopControl&, const WindowEvent& event) override { keys.take(event); }
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override {
        // The first idle comes before the queue is read, the second after.
        if (++idles_ == 2) loop.exit();
        loop.set_control_flow(ControlFlow{loop.time().now() + std::chrono::milliseconds(50)});
    }

    testing::SeenKeys keys;

  private:
    std::vector<SDL_Event> queued_;
    int idles_ = 0;
};

std::vector<Seen> run_loop(std::vector<SDL_Event> queued) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto loop = create_event_loop();
    if (!loop.ok()) {
        ADD_FAILURE() << loop.error().message;
        return {};
    }
    Recorder recorder(std::move(queued));
    (*loop)->run(recorder);
    return recorder.keys.keys;
}

TEST(SdlEventLoop, BurstOfKeysKeepsTextsAndModifiersWithTheirKeys) {
    // "Th" typed with Shift for the T, then Ctrl+S, all queued before the
    // loop reads any of it: SDL's own modifier state is that of the end of
    // the burst by then.
    std::vector<SDL_Event> burst = {
        key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
        key(true, SDLK_t, SDL_SCANCODE_T, KMOD_LSHIFT),
        text("T"),
        key(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE),
        key(false, SDLK_t, SDL_SCANCODE_T, KMOD_NONE),
        key(true, SDLK_h, SDL_SCANCODE_H, KMOD_NONE),
        text("h"),
        key(false, SDLK_h, SDL_SCANCODE_H, KMOD_NONE),
        key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL),
        key(true, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL),
        key(false, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL),
        key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE),
    };
    const std::vector<Seen> want = {
        {"Shift", kModShift, ""},  {"t", kModShift, "T"}, {"h", 0, "h"},
        {"Control", kModCtrl, ""}, {"s", kModCtrl, ""},
    };
    EXPECT_EQ(run_loop(burst), want);
}

TEST(SdlEventLoop, TextWithoutItsKeyStaysATextOfItsOwn) {
    // A text that follows no key press (an input method's commit) is not
    // given to the next key.
    std::vector<SDL_Event> queued = {
        key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE),
        key(false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE),
        text("\xc3\xa9"),
        key(true, SDLK_b, SDL_SCANCODE_B, KMOD_NONE),
        text("b"),
    };
    const std::vector<Seen> want = {{"a", 0, ""}, {"b", 0, "b"}};
    EXPECT_EQ(run_loop(queued), want);
}

// Opens a window, queues keys, and logs each key press and each redraw in
// the order the loop delivers them. Handling a key asks for a redraw and
// takes `per_key` of the clock.
class SlowKeys final : public LoopHandler {
  public:
    SlowKeys(int keys, std::chrono::milliseconds per_key) : keys_(keys), per_key_(per_key) {}
    void new_events(LoopControl&, StartCause) override {}
    void resumed(LoopControl& loop) override {
        auto w = loop.create_window(WindowAttributes{});
        if (!w.ok()) {
            ADD_FAILURE() << w.error().message;
            loop.exit();
            return;
        }
        window_ = *w;
        for (int i = 0; i < keys_; ++i) {
            SDL_Event down = key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
            SDL_Event up = key(false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
            SDL_PushEvent(&down);
            SDL_PushEvent(&up);
        }
    }
    void window_event(LoopControl& loop, const WindowEvent& event) override {
        if (std::holds_alternative<wev::RedrawRequested>(event)) {
            log += 'R';
            return;
        }
        const auto* k = std::get_if<wev::KeyboardInput>(&event);
        if (k == nullptr || !k->event.pressed) return;
        log += 'k';
        window_->request_redraw();
        // Busy until the clock has moved on: the loop's own clock decides
        // when a slice is over.
        const Instant until = loop.time().now() + per_key_;
        while (loop.time().now() < until) {
        }
    }
    void user_wake(LoopControl&) override {}
    void about_to_wait(LoopControl& loop) override {
        if (std::count(log.begin(), log.end(), 'k') == keys_ && !log.empty() && log.back() == 'R')
            loop.exit();
    }

    std::string log;

  private:
    int keys_;
    std::chrono::milliseconds per_key_;
    std::shared_ptr<Window> window_;
};

TEST(SdlEventLoop, SlowKeysArePaintedBetweenNotAfterTheWholeQueue) {
    // Each key outlasts the slice the loop handles before it paints, so
    // every key's frame is painted before the next key is read.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto loop = create_event_loop();
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    SlowKeys handler(5, std::chrono::milliseconds(20));
    (*loop)->run(handler);
    std::string painted = handler.log.substr(handler.log.find('k'));
    EXPECT_EQ(painted, "kRkRkRkRkR");
}

}  // namespace
}  // namespace tsry
