/*
 * Shows text in the open overlay's message, else in the status line.
 */
#include "ui/app/set_message.h"

#include "ui/app/app.h"

namespace tsry {

void set_message(App& app, std::string text) {
    if (app.modal.overlay)
        app.modal.overlay->message = std::move(text);
    else
        app.status = std::move(text);
}

}  // namespace tsry
