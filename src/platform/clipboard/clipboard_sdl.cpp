/*
 * Serves the Clipboard interface through SDL's clipboard calls, which need SDL's video subsystem
 * running.
 */
#include <SDL.h>

#include "platform/clipboard/clipboard.h"

namespace tsry {
namespace {

class SdlClipboard final : public Clipboard {
  public:
    Result<std::string, std::string> get_text() override {
        // Without the video subsystem, SDL's clipboard calls cannot work, so this fails early.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return Err{std::string("no display")};
        if (!SDL_HasClipboardText()) return std::string();
        // Clearing first means any error seen below comes from this call.
        SDL_ClearError();
        char* text = SDL_GetClipboardText();
        if (text == nullptr) return Err{std::string(SDL_GetError())};
        std::string out(text);
        // SDL allocated the text; it is copied out before being freed.
        SDL_free(text);
        // SDL hands back "" both for an empty clipboard and for a failure.
        if (out.empty() && *SDL_GetError() != '\0') return Err{std::string(SDL_GetError())};
        return out;
    }

    Status<std::string> set_text(std::string_view text) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return Err{std::string("no display")};
        std::string copy(text);
        // The copy supplies the NUL-terminated string SDL's C interface needs.
        if (SDL_SetClipboardText(copy.c_str()) != 0) return Err{std::string(SDL_GetError())};
        return ok_unit();
    }
};

}  // namespace

std::unique_ptr<Clipboard> make_sdl_clipboard() {
    return std::make_unique<SdlClipboard>();
}

}  // namespace tsry
