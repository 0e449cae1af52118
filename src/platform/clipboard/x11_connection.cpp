/*
 * Opens the clipboard client's X connection and answers the few questions the reader and the owner
 * put to the server. open connects, finds the screen, interns the protocol atoms, creates the
 * listening window and sizes property writes, disconnecting on each failure before it returns a
 * reason. The object owns the connection until its destructor disconnects, and next_event waits on
 * the socket against the caller's deadline.
 */
#include "platform/clipboard/x11_connection.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tsry {
namespace {

// Turns a code from xcb_connection_has_error into words; a code the switch does not know keeps its
// number.
std::string connection_problem(int code) {
    switch (code) {
        case XCB_CONN_ERROR:
            return "the connection to the X server failed";
        case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
            return "the X server lacks an extension";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            return "out of memory";
        case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
            return "a request was longer than the X server takes";
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "the display name cannot be read";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the display has no such screen";
        case XCB_CONN_CLOSED_FDPASSING_FAILED:
            return "passing a file to the X server failed";
        default:
            return "the X connection closed (" + std::to_string(code) + ")";
    }
}

// Counts number down while stepping through the setup's screens, so index 1 on a two-screen
// display gives the second; an index past the last, or a negative one, gives null.
xcb_screen_t* screen_number(xcb_connection_t* c, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem > 0; --number, xcb_screen_next(&it))
        if (number == 0) return it.data;
    return nullptr;
}

}  // namespace

Result<std::unique_ptr<X11Connection>, std::string> X11Connection::open() {
    int screen_index = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_index);
    // xcb_connect hands back a connection object even when it failed, so that object is still
    // disconnected.
    if (int code = xcb_connection_has_error(c); code != 0) {
        xcb_disconnect(c);
        return Err{connection_problem(code)};
    }
    xcb_screen_t* screen = screen_number(c, screen_index);
    if (screen == nullptr) {
        xcb_disconnect(c);
        return Err{connection_problem(XCB_CONN_CLOSED_INVALID_SCREEN)};
    }

    // All atoms in one round trip.
    const std::array<const char*, 8> names = {"CLIPBOARD",      "TARGETS",   "TIMESTAMP",
                                              "UTF8_STRING",    "TEXT",      "INCR",
                                              "TSRY_SELECTION", "TSRY_CLOCK"};
    std::array<xcb_intern_atom_cookie_t, 8> cookies;
    for (size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, 8> atoms{};
    // A missing reply means the connection broke; its reason is read before xcb_disconnect frees
    // c.
    for (size_t i = 0; i < cookies.size(); ++i) {
        XcbPtr<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (!r) {
            std::string why = connection_problem(xcb_connection_has_error(c));
            xcb_disconnect(c);
            return Err{std::move(why)};
        }
        atoms[i] = r->atom;
    }
    SelectionAtoms a;
    a.clipboard = atoms[0];
    a.targets = atoms[1];
    a.timestamp = atoms[2];
    a.utf8_string = atoms[3];
    a.text = atoms[4];
    a.incr = atoms[5];
    a.transfer = atoms[6];
    a.clock = atoms[7];

    // A 1x1 input-only child of the root that listens only for property changes and is never
    // mapped here.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // In 4-byte units, with BIG-REQUESTS switched on when the server has it;
    // a ChangeProperty request spends 28 bytes on its header.
    const size_t max_request = size_t(xcb_get_maximum_request_length(c)) * 4;
    // Leaves 64 bytes for the header; a limit of 65535 units is 262140 bytes and gives 262076, and
    // a limit of 1024 bytes or fewer gives 256.
    const size_t max_bytes = max_request > 1024 ? max_request - 64 : 256;
    xcb_flush(c);
    if (int code = xcb_connection_has_error(c); code != 0) {
        xcb_disconnect(c);
        return Err{connection_problem(code)};
    }
    return std::unique_ptr<X11Connection>(new X11Connection(c, window, a, max_bytes));
}

X11Connection::~X11Connection() {
    xcb_disconnect(c_);
}

std::string X11Connection::breakage() const {
    return connection_problem(xcb_connection_has_error(c_));
}

XcbPtr<xcb_generic_event_t> X11Connection::next_event(
    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return XcbPtr<xcb_generic_event_t>(e);
        if (broken()) return nullptr;
        // Rounded up so that less than a millisecond still waits 1 ms rather than spinning at 0;
        // each poll waits at most a second, so 2.5 s left polls 1000, 1000, then 500 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        pollfd p{fd(), POLLIN, 0};
        if (::poll(&p, 1, int(std::min<int64_t>(left.count(), 1000))) < 0 && errno != EINTR)
            return nullptr;
    }
}

// A null reply means the connection broke; XCB_WINDOW_NONE passes through as no owner.
std::optional<xcb_window_t> X11Connection::clipboard_owner() {
    XcbPtr<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
    if (!r) return std::nullopt;
    return r->owner;
}

// Flushed at once, since the caller goes straight on to wait for the resulting PropertyNotify.
void X11Connection::ask_time() {
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, atoms_.clock, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c_);
}

}  // namespace tsry
