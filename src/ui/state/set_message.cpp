#include "ui/state/set_message.h"

#include "ui/state/app.h"

namespace tsry {

void set_message(App& app, std::string text) {
    if (app.modal.overlay)
        app.modal.overlay->message = std::move(text);
    else
        app.status = std::move(text);
}

}  // namespace tsry
