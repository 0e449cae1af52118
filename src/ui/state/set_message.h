// Feedback of a user action, on whichever line the user is looking at.
#pragma once

#include <string>

namespace tsry {

struct App;

// The overlay's message line while an overlay is open, else the status line.
void set_message(App& app, std::string text);

}  // namespace tsry
