// The clipboard seam: Unicode text to and from the system clipboard. The SDL
// implementation serves the program; tests use a double. A failure is a value
// carrying the client's own text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tsry {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // The clipboard's text (empty when it holds none), or why it cannot be read.
    virtual Result<std::string, std::string> get_text() = 0;
    virtual Status<std::string> set_text(std::string_view text) = 0;
};

// The system clipboard through SDL; needs SDL's video subsystem running.
std::unique_ptr<Clipboard> make_sdl_clipboard();

}  // namespace tsry
