// The system font database, loaded on its own thread after the first frame.
#pragma once

#include "render/text/font_database.h"

namespace tsry::msg {

struct SystemFontsLoaded {
    FontDatabase fonts;
};

}  // namespace tsry::msg
