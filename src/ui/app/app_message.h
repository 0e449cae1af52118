// AppMessage: what background threads and watch callbacks post to the UI
// thread through the event-loop proxy. Each kind is handled in one place.
#pragma once

#include <string>
#include <variant>

#include "platform/window/proxy.h"

namespace tsry {

namespace msg {
// A line for the status bar.
struct Status {
    std::string text;
};
}  // namespace msg

using AppMessage = std::variant<msg::Status>;
using AppProxy = Proxy<AppMessage>;

}  // namespace tsry
