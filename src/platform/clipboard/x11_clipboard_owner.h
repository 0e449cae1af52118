// Owning the CLIPBOARD selection: a connection and a thread of their own that
// answer every request for as long as the program owns the text, whatever
// the UI thread is doing. The thread serves TARGETS, TIMESTAMP, UTF8_STRING,
// STRING (Latin-1) and TEXT (as UTF8_STRING), sends a text larger than one
// request through INCR in pieces, serves several requestors at once, and
// drops a transfer whose requestor went away or stopped reading.
//
// The UI thread talks to it only through `own`, which hands over a text and
// waits until the thread holds the selection.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/result.h"

namespace tsry {

class X11Connection;

class X11ClipboardOwner {
  public:
    // Opens the owner's connection and starts its thread; why not, when the
    // connection cannot be made.
    static Result<std::unique_ptr<X11ClipboardOwner>, std::string> start(
        std::chrono::milliseconds idle_requestor = std::chrono::seconds(10));
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    // The window that holds the selection while the program owns it.
    xcb_window_t window() const { return window_; }

    // Makes the text the CLIPBOARD selection's, waiting up to the limit for
    // the thread to take it: nothing, or the failure text.
    Status<std::string> own(std::shared_ptr<const std::string> text,
                            std::chrono::milliseconds limit);

  private:
    // What the UI thread and the serving thread share, under the mutex.
    struct Mailbox {
        std::mutex mutex;
        std::condition_variable answered;
        std::shared_ptr<const std::string> wanted;  // the text to own next, taken by the thread
        uint64_t asked = 0;                         // the number of the latest `own`
        uint64_t done = 0;                          // the number of the latest one answered
        std::optional<Status<std::string>> answer;  // its answer
        bool stop = false;
    };

    X11ClipboardOwner(std::unique_ptr<X11Connection> x, int wake_fd,
                      std::chrono::milliseconds idle_requestor);
    void wake() const;

    std::unique_ptr<X11Connection> x_;
    xcb_window_t window_;
    int wake_fd_;
    std::chrono::milliseconds idle_requestor_;
    Mailbox mailbox_;
    std::thread thread_;
    friend class OwnerLoop;
};

}  // namespace tsry
