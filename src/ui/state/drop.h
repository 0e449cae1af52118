// Large values the UI thread lets go of (a document, a document map, a
// buffer, an index) are freed on the releasing thread (or a task of its
// own), so that freeing a big text never stalls a frame.
#pragma once

#include <memory>
#include <utility>

#include "ui/state/app.h"

namespace tsry {

template <class T>
void drop_later(App& app, T value) {
    // shared_ptr: std::function needs a copyable callable.
    auto held = std::make_shared<T>(std::move(value));
    Task task = [held = std::move(held)]() mutable { held.reset(); };
    if (app.services.release)
        app.services.release(std::move(task));
    else
        spawn(app, std::move(task));
}

}  // namespace tsry
