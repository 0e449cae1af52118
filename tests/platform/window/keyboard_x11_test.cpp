// label: window
// links: tsry_journey
// Whether the right Alt key is AltGr, read from a real X server's keyboard
// map, before and after the layout is changed with setxkbmap.
#include "platform/window/keyboard_x11.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/journey.h"

namespace tsry {
namespace {

TEST(X11Keyboard, RightAltFollowsTheServersLayout) {
    journey::VirtualDisplay display(640, 480, journey::WindowManager::None);
    ASSERT_TRUE(display.ready()) << display.problem();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("keyboard", 0, 0, 100, 100, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    const struct {
        const char* layout;
        bool altgr;
    } cases[] = {{"us", false}, {"de", true}, {"fr", true}, {"gb", true}, {"us", false}};
    for (const auto& c : cases) {
        int code = -1;
        journey::tool({"setxkbmap", "-display", display.name(), "-layout", c.layout}, &code);
        ASSERT_EQ(code, 0) << "setxkbmap " << c.layout;
        EXPECT_EQ(x11_right_alt_is_altgr(w), c.altgr) << c.layout;
    }
    EXPECT_FALSE(x11_right_alt_is_altgr(nullptr));
    SDL_DestroyWindow(w);
    SDL_Quit();
}

}  // namespace
}  // namespace tsry
