/*
 * Builds the full system font database and posts it in one message.
 */
#include "ui/tasks/system_fonts.h"

#include "render/fonts/ui_fonts.h"

namespace tsry {

void load_system_fonts_thread(const AppProxy& proxy) {
    proxy.post(msg::SystemFontsLoaded{build_system_font_database()});
}

}  // namespace tsry
