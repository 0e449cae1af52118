// Feedback of a user action, on whichever line the user is looking at.
#pragma once

#include <string>

namespace tsry {

struct Effects;
struct ModalState;

// The overlay's message line while an overlay is open, else the status line.
void set_message(ModalState& modal, Effects& fx, std::string text);

}  // namespace tsry
