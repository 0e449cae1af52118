// Large values the UI thread lets go of (a document, a document map, a
// buffer, an index) are freed on the releasing thread (or a task of its
// own), so that freeing a big text never stalls a frame.
#pragma once

#include <memory>
#include <utility>

#include "ui/state/services.h"

namespace tsry {

template <class T>
void drop_later(const AppServices& services, T value) {
    // shared_ptr: std::function needs a copyable callable.
    auto held = std::make_shared<T>(std::move(value));
    Task task = [held = std::move(held)]() mutable { held.reset(); };
    if (services.release)
        services.release(std::move(task));
    else
        spawn(services, std::move(task));
}

}  // namespace tsry
