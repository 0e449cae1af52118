#include "ui/app/app.h"
#include "ui/commands/commands.h"

namespace tsry {

void set_message(App& app, std::string text) {
    if (app.modal.overlay)
        app.modal.overlay->message = std::move(text);
    else
        app.status = std::move(text);
}

std::string heading_prefix(uint8_t level) {
    return std::string(level, '#');
}

}  // namespace tsry
