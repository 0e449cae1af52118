// The note the Windows journeys write: a heading, a list that Enter
// continues, and bold by Ctrl+B.
#pragma once

#include <string>

#include "support/journey.h"
#include "support/journey_layout.h"

namespace tsry::journey {

// Types the note into the program's window; returns the text the Linux
// build's editor holds after the same keys, which the window's note must
// equal.
inline std::string type_plan_note(Journey& j) {
    j.type("# Plan\n- one\ntwo\n");
    j.keys({"ctrl+b"});
    j.type("bold");
    HeadlessLayout layout;
    layout.resize(1280, 800);
    layout.type("# Plan");
    layout.key("Enter");
    layout.type("- one");
    layout.key("Enter");
    layout.type("two");
    layout.key("Enter");
    layout.key("b", kModCtrl);
    layout.type("bold");
    return layout.doc().buffer.text.to_string();
}

}  // namespace tsry::journey
