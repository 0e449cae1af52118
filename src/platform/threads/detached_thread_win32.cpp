// Windows: a system thread from _beginthreadex (the C runtime's own start,
// so its per-thread state is set up), its handle closed at once. Such a
// thread may still lock std::mutex and wait on condition variables:
// winpthreads gives a thread it did not start a record of its own on first
// use and takes it back when the thread exits.
#include <process.h>
#include <windows.h>

#include "platform/threads/detached_thread.h"

namespace tsry {
namespace {

unsigned __stdcall run_body(void* raw) {
    std::unique_ptr<DetachedBody> body(static_cast<DetachedBody*>(raw));
    body->run();
    return 0;
}

}  // namespace

bool start_detached_body(std::unique_ptr<DetachedBody> body) {
    uintptr_t handle = _beginthreadex(nullptr, 0, &run_body, body.get(), 0, nullptr);
    if (handle == 0) return false;
    body.release();  // the thread owns it now
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    return true;
}

}  // namespace tsry
