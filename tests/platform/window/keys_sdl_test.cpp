// label: platform
// The SDL key translation: named keys, characters, the space bar, keypad
// characters, the physical keys of the default shortcuts, and AltGr as a
// modifier of its own.
#include "platform/window/keys_sdl.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

SDL_Keysym sym(SDL_Keycode code, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN) {
    SDL_Keysym k{};
    k.sym = code;
    k.scancode = scan;
    return k;
}

TEST(SdlKeys, Keys) {
    struct Case {
        SDL_Keycode code;
        bool altgr_layout;
        Key want;
    };
    const Case cases[] = {
        {SDLK_RETURN, false, NamedKey{"Enter"}},      {SDLK_KP_ENTER, false, NamedKey{"Enter"}},
        {SDLK_PAGEDOWN, false, NamedKey{"PageDown"}}, {SDLK_F5, false, NamedKey{"F5"}},
        {SDLK_F11, false, NamedKey{"F11"}},           {SDLK_LCTRL, false, NamedKey{"Control"}},
        {SDLK_SPACE, false, CharacterKey{" "}},       {SDLK_a, false, CharacterKey{"a"}},
        {SDLK_BACKSLASH, false, CharacterKey{"\\"}},  {SDLK_KP_7, false, CharacterKey{"7"}},
        {SDLK_KP_PERIOD, false, CharacterKey{"."}},   {SDLK_RALT, false, NamedKey{"Alt"}},
        {SDLK_RALT, true, NamedKey{"AltGraph"}},      {SDLK_LALT, true, NamedKey{"Alt"}},
        {SDLK_MODE, false, NamedKey{"AltGraph"}},     {SDLK_UNKNOWN, false, UnidentifiedKey{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl_key(sym(c.code), c.altgr_layout), c.want) << SDL_GetKeyName(c.code);
}

TEST(SdlKeys, PhysicalKeys) {
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_BACKSLASH), "Backslash");
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_5), "Digit5");
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_7), "Digit7");
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_8), "Digit8");
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_A), "KeyA");
    EXPECT_EQ(sdl_physical_key(SDL_SCANCODE_F1), "");
}

TEST(SdlKeys, RightAltOfAnAltGrLayoutIsAltGraphNotAlt) {
    // Counted as Alt, "typing with Alt inserts nothing" would make @ { [ ] }
    // \ | ~ and the euro sign untypeable on these layouts.
    EXPECT_EQ(sdl_modifier_bits(KMOD_RALT, true), kModAltGraph);
    EXPECT_EQ(sdl_modifier_bits(KMOD_RALT, false), kModAlt);
    EXPECT_EQ(sdl_modifier_bits(KMOD_LALT, true), kModAlt);
    EXPECT_EQ(sdl_modifier_bits(KMOD_MODE, false), kModAltGraph);
    EXPECT_EQ(sdl_modifier_bits(KMOD_LALT | KMOD_RALT, true), kModAlt | kModAltGraph);
    EXPECT_EQ(sdl_modifier_bits(KMOD_LCTRL | KMOD_RSHIFT, false), kModCtrl | kModShift);
    EXPECT_EQ(sdl_modifier_bits(KMOD_NUM | KMOD_CAPS, false), 0u);
}

}  // namespace
}  // namespace tsry
