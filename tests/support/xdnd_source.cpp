// A drag source of the tests' own, as a file manager is one: it offers the
// URIs given on its command line as text/uri-list over XDND (version 5) and
// is moved by the pointer: a press of button 1 on its window starts the
// drag, the pointer's moves carry it to the window under the pointer and the
// release drops it there (xdotool mousedown, mousemove, mouseup).
//
//   tsry_xdnd_source [--at X,Y] URI...
//
// Prints "window <id> <x> <y>" (its window and the centre to press on) once
// mapped, "dropped" when the target took the drop, "finished <accepted>" when
// the target says it is done, and exits 0 then; 2 when released over no
// window that takes it, 3 when nothing happened for 60 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Atoms {
    Atom aware, selection, enter, position, status, leave, drop, finished, copy, uri_list;
};

Atoms intern(Display* d) {
    auto a = [&](const char* name) { return XInternAtom(d, name, False); };
    return {a("XdndAware"),      a("XdndSelection"), a("XdndEnter"), a("XdndPosition"),
            a("XdndStatus"),     a("XdndLeave"),     a("XdndDrop"),  a("XdndFinished"),
            a("XdndActionCopy"), a("text/uri-list")};
}

bool is_aware(Display* d, Window w, const Atoms& at) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, at.aware, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                           &data) != Success)
        return false;
    if (data != nullptr) XFree(data);
    return type != None && n > 0;
}

// The window under the root point that takes drops: going down from the
// root through the window manager's frame to the first XdndAware window.
Window target_at(Display* d, Window root, int x, int y, const Atoms& at) {
    Window w = root;
    for (int depth = 0; depth < 16; ++depth) {
        int cx = 0, cy = 0;
        Window child = None;
        if (!XTranslateCoordinates(d, root, w, x, y, &cx, &cy, &child) || child == None)
            return None;
        w = child;
        if (is_aware(d, w, at)) return w;
    }
    return None;
}

void send(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    int x = 1840, y = 1000;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--at") == 0) {
        if (std::sscanf(argv[2], "%d,%d", &x, &y) != 2) return 64;
        first = 3;
    }
    std::string list;
    for (int i = first; i < argc; ++i) list += std::string(argv[i]) + "\r\n";
    if (list.empty()) return 64;

    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 65;
    const Atoms at = intern(d);
    const Window root = DefaultRootWindow(d);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;  // placed where asked, no frame, no focus taken
    attrs.background_pixel = 0x3366CC;
    attrs.event_mask =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    const int size = 60;
    const Window self =
        XCreateWindow(d, root, x, y, size, size, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
    XMapRaised(d, self);

    bool dragging = false, accepted = false, status_seen = false;
    Window target = None;
    Time last_time = CurrentTime;
    for (;;) {
        if (XPending(d) == 0) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            if (poll(&p, 1, 60'000) <= 0) return 3;
        }
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
            case MapNotify:
                std::printf("window %lu %d %d\n", self, x + size / 2, y + size / 2);
                std::fflush(stdout);
                break;
            case ButtonPress:
                if (e.xbutton.button != Button1) break;
                dragging = true;
                last_time = e.xbutton.time;
                XSetSelectionOwner(d, at.selection, self, last_time);
                break;
            case MotionNotify: {
                if (!dragging) break;
                last_time = e.xmotion.time;
                const Window now = target_at(d, root, e.xmotion.x_root, e.xmotion.y_root, at);
                if (now != target) {
                    if (target != None) send(d, target, at.leave, long(self), 0, 0, 0, 0);
                    target = now;
                    accepted = status_seen = false;
                    // Version 5, three types or fewer, given here.
                    if (target != None)
                        send(d, target, at.enter, long(self), 5L << 24, long(at.uri_list), 0, 0);
                }
                if (target != None)
                    send(d, target, at.position, long(self), 0,
                         (long(e.xmotion.x_root) << 16) | long(e.xmotion.y_root), long(last_time),
                         long(at.copy));
                break;
            }
            case ClientMessage:
                if (e.xclient.message_type == at.status) {
                    status_seen = true;
                    accepted = (e.xclient.data.l[1] & 1) != 0;
                } else if (e.xclient.message_type == at.finished) {
                    std::printf("finished %ld\n", e.xclient.data.l[1] & 1);
                    std::fflush(stdout);
                    return 0;
                }
                break;
            case ButtonRelease:
                if (!dragging || e.xbutton.button != Button1) break;
                dragging = false;
                // The last position's answer may still be on its way.
                for (int i = 0; i < 100 && target != None && !status_seen; ++i) {
                    XEvent s;
                    if (XCheckTypedEvent(d, ClientMessage, &s) &&
                        s.xclient.message_type == at.status) {
                        status_seen = true;
                        accepted = (s.xclient.data.l[1] & 1) != 0;
                    } else {
                        poll(nullptr, 0, 10);
                    }
                }
                if (target == None || !accepted) {
                    if (target != None) send(d, target, at.leave, long(self), 0, 0, 0, 0);
                    return 2;
                }
                send(d, target, at.drop, long(self), 0, long(e.xbutton.time), 0, 0);
                std::printf("dropped\n");
                std::fflush(stdout);
                break;
            case SelectionRequest: {
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = d;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                reply.xselection.property = None;
                if (r.selection == at.selection && r.target == at.uri_list) {
                    const Atom property = r.property != None ? r.property : r.target;
                    XChangeProperty(d, r.requestor, property, at.uri_list, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(list.data()),
                                    int(list.size()));
                    reply.xselection.property = property;
                }
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
                break;
            }
            default:
                break;
        }
    }
}
