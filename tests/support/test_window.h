// A window for a test's loop handler: made when the loop resumes, or a
// failure of the test and the loop's end when the platform refuses it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/window/window.h"

namespace tsry::testing {

// The new window; nullptr (with the failure added and the loop told to
// exit) when it could not be made.
inline std::shared_ptr<Window> create_test_window(LoopControl& loop, const WindowAttributes& a) {
    auto w = loop.create_window(a);
    if (!w.ok()) {
        ADD_FAILURE() << w.error().message;
        loop.exit();
        return nullptr;
    }
    return *w;
}

}  // namespace tsry::testing
