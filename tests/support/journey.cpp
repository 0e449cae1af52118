// The journey harness's calls to Xlib, kept out of journey.h: Xlib's macros
// (None, Status, Bool, …) would clash with the program's headers.
#include "support/journey.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tsry::journey {

struct XConnection {
    Display* display = nullptr;
};

namespace {

// Windows of the program may go away while a journey looks at them.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

XConnection* x_connect(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return nullptr;
    XSetErrorHandler(ignore_error);
    return new XConnection{d};
}

void x_disconnect(XConnection* x) {
    XCloseDisplay(x->display);
    delete x;
}

bool x_window_manager_runs(XConnection* x) {
    return XGetSelectionOwner(x->display, XInternAtom(x->display, "WM_S0", False)) != None;
}

unsigned long x_clipboard_owner(XConnection* x) {
    return XGetSelectionOwner(x->display, XInternAtom(x->display, "CLIPBOARD", False));
}

bool x_window_manager_maps(XConnection* x, std::chrono::milliseconds limit) {
    Display* d = x->display;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(d, w, StructureNotifyMask);
    bool mapped = false, framed = false;
    const auto until = std::chrono::steady_clock::now() + limit;
    auto asked = std::chrono::steady_clock::time_point{};
    while (!(mapped && framed) && std::chrono::steady_clock::now() < until) {
        // A request the window manager took before it was ready is lost,
        // and a window mapped before it took windows may stay unframed:
        // asked again until the window manager has shown it.
        if (!framed && std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(100)) {
            XUnmapWindow(d, w);
            XMapWindow(d, w);
            mapped = false;
            XFlush(d);
            asked = std::chrono::steady_clock::now();
        }
        XEvent e;
        while (XCheckWindowEvent(d, w, StructureNotifyMask, &e)) {
            mapped = mapped || e.type == MapNotify;
            framed = framed || e.type == ReparentNotify;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XDestroyWindow(d, w);
    XSync(d, False);
    return mapped && framed;
}

Picture x_grab(XConnection* x, unsigned long window) {
    Picture p;
    XWindowAttributes a;
    if (x == nullptr || window == 0 || !XGetWindowAttributes(x->display, window, &a) ||
        a.map_state != IsViewable)
        return p;
    XImage* img = XGetImage(x->display, window, 0, 0, unsigned(a.width), unsigned(a.height),
                            AllPlanes, ZPixmap);
    if (img == nullptr) return p;
    p.width = a.width;
    p.height = a.height;
    p.pixels.resize(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx)
            p.pixels[size_t(y) * size_t(a.width) + size_t(xx)] =
                uint32_t(XGetPixel(img, xx, y) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
}

}  // namespace tsry::journey
