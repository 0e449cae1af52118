// The answer an X selection owner sends a requestor: the request's own fields
// and the property the value went into (None for a refusal). Not flushed.
#pragma once

#include <xcb/xcb.h>

namespace tsry {

inline void send_selection_notify(xcb_connection_t* c, const xcb_selection_request_event_t& r,
                                  xcb_atom_t property) {
    const xcb_selection_notify_event_t n{.response_type = XCB_SELECTION_NOTIFY,
                                         .pad0 = 0,
                                         .sequence = 0,
                                         .time = r.time,
                                         .requestor = r.requestor,
                                         .selection = r.selection,
                                         .target = r.target,
                                         .property = property};
    xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
}

}  // namespace tsry
