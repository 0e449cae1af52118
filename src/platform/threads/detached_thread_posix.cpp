#include <system_error>
#include <thread>

#include "platform/threads/detached_thread.h"

namespace tsry {

bool start_detached_body(std::unique_ptr<DetachedBody> body) {
    // std::thread reports a failed start by throwing.
    try {
        std::thread([b = std::move(body)] { b->run(); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace tsry
