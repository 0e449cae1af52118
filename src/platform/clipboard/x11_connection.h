// One connection to the X server for the clipboard client, with a window of
// its own to receive selections on and the atoms the selection protocol
// names. The reader (UI thread) and the owner (its serving thread) each open
// one, so neither ever waits behind the other's traffic.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"

namespace tsry {

// XCB's replies and events are malloc'ed; they are freed with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, XcbFree>;

struct SelectionAtoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    xcb_atom_t utf8_string = XCB_ATOM_NONE;
    xcb_atom_t text = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    // Our window's property that conversions are delivered into.
    xcb_atom_t transfer = XCB_ATOM_NONE;
    // Our window's property appended to (with nothing) to learn the
    // server's time from the PropertyNotify it causes.
    xcb_atom_t clock = XCB_ATOM_NONE;
};

class X11Connection {
  public:
    // Connects to the display named by DISPLAY; why not, when it cannot.
    static Result<std::unique_ptr<X11Connection>, std::string> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* xcb() const { return c_; }
    // An unmapped input-only window that gets PropertyNotify events.
    xcb_window_t window() const { return window_; }
    const SelectionAtoms& atoms() const { return atoms_; }
    // The most bytes one ChangeProperty request may carry on this server.
    size_t max_property_bytes() const { return max_property_bytes_; }
    int fd() const { return xcb_get_file_descriptor(c_); }

    // Whether the connection broke, and in words why.
    bool broken() const { return xcb_connection_has_error(c_) != 0; }
    std::string breakage() const;

    // The next event, waiting until the deadline; none at the deadline or
    // when the connection broke.
    XcbPtr<xcb_generic_event_t> next_event(std::chrono::steady_clock::time_point deadline);

    // The owner of the CLIPBOARD selection (XCB_WINDOW_NONE for none); none
    // when the connection broke.
    std::optional<xcb_window_t> clipboard_owner();

    // Appends nothing to our clock property: the server answers with a
    // PropertyNotify whose time is the server's time now.
    void ask_time();

  private:
    X11Connection(xcb_connection_t* c, xcb_window_t window, const SelectionAtoms& atoms,
                  size_t max_property_bytes)
        : c_(c), window_(window), atoms_(atoms), max_property_bytes_(max_property_bytes) {}

    xcb_connection_t* c_;
    xcb_window_t window_;
    SelectionAtoms atoms_;
    size_t max_property_bytes_;
};

}  // namespace tsry
