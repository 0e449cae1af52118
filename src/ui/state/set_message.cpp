/*
 * Routes feedback to the open overlay's message line, and to the status line through the effects
 * otherwise.
 */
#include "ui/state/set_message.h"

#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {

void set_message(ModalState& modal, Effects& fx, std::string text) {
    if (modal.overlay)
        modal.overlay->message = std::move(text);
    else
        set_status(fx, std::move(text));
}

}  // namespace tsry
