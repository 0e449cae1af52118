// The SDL2 event loop: turns SDL's events into WindowEvents and the loop
// notices of LoopHandler, and sleeps until the next event or deadline.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/window/keyboard_x11.h"
#include "platform/window/keys_sdl.h"
#include "platform/window/modifiers_x11.h"
#include "platform/window/theme_watch_gio.h"
#include "platform/window/uri_list.h"
#include "platform/window/window_sdl.h"

// Last: Xlib's macros (Status, None, …) would clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace tsry {
namespace {

// This machine's host name, which a drop's file: URIs may name; empty when
// it cannot be read.
std::string local_hostname() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The value of a D-Bus address key: bytes outside the few that need no
// escaping are written as %XX.
std::string dbus_address_value(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '/' || c == '.' ||
                           c == '\\' || c == '*';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// SDL connects to the session bus as its video starts (libdbus), and GIO
// does for the theme and the Trash. With no bus named, both "autolaunch"
// one through the X server: dbus-launch starts a dbus-daemon of its own
// session that outlives the program, one per display. A desktop names its
// bus, or keeps it at $XDG_RUNTIME_DIR/bus, where both look first; that one
// is named here as they would find it. With neither there is no bus to use,
// and an address of no transport ("disabled:") makes every connection fail at
// once without launching anything, ours and our children's (zenity, xdg-open).
void name_the_session_bus() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && *named != '\0') return;
    std::string address = "disabled:";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            address = "unix:path=" + dbus_address_value(socket);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

// Xlib's handler before ours: its default prints the error and ends the
// program with status 1.
XErrorHandler earlier_x_error_handler = nullptr;

// An event sent to a window that is gone is lost and nothing else: SDL
// sends its wake-ups (SDL_PushEvent from our threads) on a second X
// connection of its own, and the server may take the window's destruction
// on the main connection before a wake-up that was flushed just before it,
// which it then refuses with BadWindow; drag sources and clipboard
// requestors of other programs may go away before SDL answers them too.
// Xlib's default handler would end the program for that (the error came
// back as SDL closed that connection at quit), so such errors are dropped
// and every other one goes to the handler there was before.
int x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return earlier_x_error_handler != nullptr ? earlier_x_error_handler(display, error) : 0;
}

// Once, before SDL starts: SDL puts a handler of its own in front of the
// one it finds and, at quit, puts back that one before it closes the
// wake-ups' connection, so that a handler set after SDL_Init would be
// Xlib's default again by the time the error comes back.
void handle_x_errors() {
    static const bool installed = [] {
        earlier_x_error_handler = XSetErrorHandler(x_error);
        return true;
    }();
    (void)installed;
}

class SdlWaker final : public Waker {
  public:
    explicit SdlWaker(uint32_t event_type) : type_(event_type) {}

    void wake() override {
        // One wake-up event in SDL's queue at a time; the loop drains our own
        // queue completely for each.
        if (pending_.test_and_set()) return;
        std::lock_guard lock(mutex_);
        if (closed_) return;
        SDL_Event e{};
        e.type = type_;
        SDL_PushEvent(&e);
    }
    void clear_pending() { pending_.clear(); }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }

  private:
    uint32_t type_;
    std::atomic_flag pending_;  // clear from the start
    std::mutex mutex_;
    bool closed_ = false;
};

class SdlEventLoop final : public EventLoop {
  public:
    // Two registered event types: wake_type for the proxy, wake_type + 1
    // for the theme watch.
    SdlEventLoop(uint32_t wake_type)
        : wake_type_(wake_type),
          theme_type_(wake_type + 1),
          waker_(std::make_shared<SdlWaker>(wake_type)) {}

    ~SdlEventLoop() override {
        SDL_SetEventFilter(nullptr, nullptr);
        theme_watch_.reset();
        waker_->close();
        window_.reset();
        SDL_Quit();
    }

    void set_control_flow(ControlFlow flow) override { flow_ = flow; }
    void exit() override { exit_ = true; }
    const TimeSource& time() const override { return time_; }

    std::vector<MonitorRect> monitors() const override {
        std::vector<MonitorRect> out;
        int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) == 0) out.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
        }
        return out;
    }

    Result<std::shared_ptr<Window>, PlatformError> create_window(
        const WindowAttributes& a) override {
        uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
        // On X11 SDL works in physical pixels; a logical size is scaled by
        // the desktop scale, which SDL2 reports as 1 there.
        int x = a.position ? a.position->x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
        int y = a.position ? a.position->y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
        SDL_Window* w = SDL_CreateWindow(a.title.c_str(), x, y, static_cast<int>(a.width),
                                         static_cast<int>(a.height), flags);
        if (w == nullptr) return Err{PlatformError{SDL_GetError()}};
        SDL_SetWindowMinimumSize(w, static_cast<int>(a.min_width), static_cast<int>(a.min_height));
        SDL_ShowWindow(w);
        auto win = std::make_shared<SdlWindow>(w, system_theme_);
        // Physical pixels on X11 either way (above).
        win->keep_geometry(a.position, PhysicalSize{a.width, a.height});
        window_ = win;
        right_alt_is_altgr_ = x11_right_alt_is_altgr(w);
        modifier_masks_ = x11_modifier_masks(w);
        pixel_density_ = win->scale_factor();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
            // The X events themselves, seen as SDL takes them in, for what
            // SDL does not pass on (see x_event).
            SDL_SetEventFilter(&SdlEventLoop::filter, this);
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        }
        return std::shared_ptr<Window>(win);
    }

    Result<std::unique_ptr<Presenter>, PlatformError> create_presenter(
        const std::shared_ptr<Window>& window) override {
        auto sdl = std::dynamic_pointer_cast<SdlWindow>(window);
        if (!sdl) return Err{PlatformError{"not an SDL window"}};
        if (SDL_GetWindowSurface(sdl->sdl()) == nullptr) return Err{PlatformError{SDL_GetError()}};
        return std::unique_ptr<Presenter>(std::make_unique<SdlPresenter>(sdl));
    }

    std::shared_ptr<Waker> waker() override { return waker_; }

    void run(LoopHandler& handler) override {
        handler.new_events(*this, StartCause::Init);
        handler.resumed(*this);
        while (!exit_) {
            take_theme_changes(handler);
            if (deliver_redraw(handler) && !theme_watch_started_) start_theme_watch();
            if (exit_) break;
            handler.about_to_wait(*this);
            if (exit_) break;

            SDL_Event e;
            bool got = wait(e);
            Instant now = time_.now();
            StartCause cause = (flow_.wait_until && now >= *flow_.wait_until)
                                   ? StartCause::ResumeTimeReached
                                   : StartCause::WaitCancelled;
            handler.new_events(*this, cause);
            if (got) {
                handle(handler, e);
                // Keys that come in faster than they are handled (a busy
                // machine, a burst of input) would keep this drain going and
                // the window unpainted until the queue ran dry: after a
                // slice of handling, what has been asked for is painted
                // first and the queue is read on after it.
                const Instant slice_end = now + kDrainSlice;
                while (!exit_ && !slice_over(slice_end) && SDL_PollEvent(&e)) handle(handler, e);
            }
        }
        theme_watch_.reset();
        waker_->close();
    }

  private:
    // The longest the loop handles queued events before it paints a frame
    // that has been asked for.
    static constexpr std::chrono::milliseconds kDrainSlice{8};

    bool slice_over(Instant slice_end) const {
        auto win = window_.lock();
        return win && win->redraw_pending() && time_.now() >= slice_end;
    }

    // Sleeps until an event or the deadline. Timeouts are rounded up to whole
    // milliseconds, so waking never comes before the deadline and the loop
    // does not spin on a deadline that is a fraction of a millisecond away.
    bool wait(SDL_Event& e) {
        if (!flow_.wait_until) return SDL_WaitEvent(&e) == 1;
        Instant now = time_.now();
        if (*flow_.wait_until <= now) return SDL_PollEvent(&e) == 1;
        auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(*flow_.wait_until - now).count();
        int64_t ms = (ns + 999'999) / 1'000'000;
        if (ms > 1'000'000'000) ms = 1'000'000'000;
        return SDL_WaitEventTimeout(&e, static_cast<int>(ms)) == 1;
    }

    // A theme change the watch queued while the last events were handled
    // counts before the frame (the window waits for the first one, see
    // SdlWindow::set_theme): SDL_PollEvent ends its round at a mark of its
    // own at the queue's end, so an event pushed during the round would
    // only come in the next, after the frame.
    void take_theme_changes(LoopHandler& handler) {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, theme_type_, theme_type_) == 1)
            emit(handler, wev::ThemeChanged{e.user.code != 0});
    }

    // True when a redraw was delivered.
    bool deliver_redraw(LoopHandler& handler) {
        auto win = window_.lock();
        if (!win || !win->take_redraw_request()) return false;
        handler.window_event(*this, wev::RedrawRequested{win->take_exposed()});
        return true;
    }

    // The desktop's theme is watched from the first frame on: until the
    // portal answers the window reports dark, as it does when no portal
    // answers, and the first frame is painted with the default settings,
    // which do not follow the system. Loading GIO and asking the bus before
    // it cost some 12 ms and 3 MB of resident memory at the first frame.
    // SDL2 has no theme-change event; the watch's thread posts the answer
    // and each change into SDL's queue (SDL_PushEvent is safe from any
    // thread), and settles the report only after the first answer is
    // queued (the window waits for that, see SdlWindow::set_theme).
    void start_theme_watch() {
        theme_watch_started_ = true;
        auto report = system_theme_;
        theme_watch_ = ThemeWatch::start(
            [type = theme_type_, report](bool light) {
                // Only a preference other than the one reported last is news.
                if (!report->report(light)) return;
                SDL_Event e{};
                e.type = type;
                e.user.code = light ? 1 : 0;
                SDL_PushEvent(&e);
            },
            [report] { report->settle(); });
        if (!theme_watch_) report->settle();  // no session bus: nothing to wait for
    }

    void emit(LoopHandler& handler, const WindowEvent& ev) { handler.window_event(*this, ev); }

    // mod: the modifier state that goes with the event at hand. For a key
    // event that is the state SDL recorded with it, not SDL_GetModState():
    // SDL's state is already that of the last event it queued, so a Shift
    // released a few events later would be missing from the key typed with
    // it, and Ctrl from a Ctrl+S read from a full queue.
    void update_modifiers(LoopHandler& handler, uint16_t mod) {
        uint32_t bits = sdl_modifier_bits(mod, right_alt_is_altgr_);
        if (bits != modifiers_) {
            modifiers_ = bits;
            emit(handler, wev::ModifiersChanged{bits});
        }
    }

    // After a composition, a focus change or a keymap notice: the
    // modifiers the server holds now, since a release the input method
    // kept may be all that changed.
    void refresh_modifiers(LoopHandler& handler) {
        auto win = window_.lock();
        if (!win) return;
        if (auto state = x11_modifier_state(win->sdl()))
            SDL_SetModState(static_cast<SDL_Keymod>(
                agree_with_x_state(static_cast<uint16_t>(SDL_GetModState()), *state,
                                   modifier_masks_, right_alt_is_altgr_)));
        update_modifiers(handler, static_cast<uint16_t>(SDL_GetModState()));
    }

    // Runs inside SDL's event pump, as each event is queued (and on other
    // threads for the events they push, which pass untouched). An X key or
    // button event comes here before SDL handles it: SDL's modifier state
    // is made the server's of that moment first, so the key SDL then
    // queues, and the input method SDL asks about it, see no modifier
    // whose release went missing. A drop's URI list is read here too, as
    // SDL passes on only the files it takes for local and drops the rest
    // without a word.
    static int filter(void* self, SDL_Event* e) {
        if (e->type != SDL_SYSWMEVENT || e->syswm.msg == nullptr ||
            e->syswm.msg->subsystem != SDL_SYSWM_X11)
            return 1;
        return static_cast<SdlEventLoop*>(self)->x_event(e->syswm.msg->msg.x11.event) ? 1 : 0;
    }

    // Whether the X event goes on into the queue.
    bool x_event(XEvent& xe) {
        switch (xe.type) {
            case KeyPress:
            case KeyRelease:
                agree(xe.xkey.state);
                return false;
            case ButtonPress:
            case ButtonRelease:
                agree(xe.xbutton.state);
                return false;
            case SelectionNotify:
                read_uri_list(xe.xselection);
                return false;
            case KeymapNotify:
                return true;
            case MappingNotify:
                if (auto win = window_.lock()) modifier_masks_ = x11_modifier_masks(win->sdl());
                return false;
            default:
                return false;
        }
    }

    void agree(unsigned state) {
        SDL_SetModState(static_cast<SDL_Keymod>(
            agree_with_x_state(static_cast<uint16_t>(SDL_GetModState()), state, modifier_masks_,
                               right_alt_is_altgr_)));
    }

    void read_uri_list(const XSelectionEvent& se) {
        if (se.property == None) return;
        char* target = XGetAtomName(se.display, se.target);
        const bool uris = target != nullptr && std::string_view(target) == "text/uri-list";
        if (target != nullptr) XFree(target);
        if (!uris) return;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(se.display, se.requestor, se.property, 0, LONG_MAX / 4, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return;
        if (data != nullptr) {
            if (format == 8)
                uri_lists_.emplace_back(reinterpret_cast<const char*>(data), size_t(count));
            XFree(data);
        }
    }

    // The files of a finished drop, in the order they were offered: from
    // the URI list when one was read, else SDL's paths.
    void finish_drop(LoopHandler& handler) {
        std::vector<std::optional<std::string>> paths;
        if (!uri_lists_.empty()) {
            paths = parse_uri_list(uri_lists_.front(), local_hostname());
            uri_lists_.pop_front();
        } else {
            for (std::string& p : sdl_drop_) paths.emplace_back(std::move(p));
        }
        sdl_drop_.clear();
        if (!paths.empty()) emit(handler, wev::DroppedFiles{std::move(paths)});
    }

    void handle(LoopHandler& handler, SDL_Event& e) {
        if (e.type == wake_type_) {
            waker_->clear_pending();
            handler.user_wake(*this);
            return;
        }
        if (e.type == theme_type_) {
            emit(handler, wev::ThemeChanged{e.user.code != 0});
            return;
        }
        switch (e.type) {
            case SDL_WINDOWEVENT:
                handle_window(handler, e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                update_modifiers(handler, e.key.keysym.mod);
                KeyEvent k;
                k.key = sdl_key(e.key.keysym, right_alt_is_altgr_);
                k.physical = sdl_physical_key(e.key.keysym.scancode);
                k.pressed = e.type == SDL_KEYDOWN;
                k.repeat = e.key.repeat != 0;
                if (k.pressed) {
                    // SDL reports the typed text as a separate event right
                    // behind the key; it belongs to this key press only when
                    // it is the very next event. A text further back in the
                    // queue is a later key's (Shift pressed for "T" would
                    // otherwise take the "T" of the key behind it).
                    SDL_Event t;
                    if (SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                        t.type == SDL_TEXTINPUT &&
                        SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
                        k.text = std::string(t.text.text);
                }
                emit(handler, wev::KeyboardInput{std::move(k)});
                break;
            }
            case SDL_TEXTINPUT:
                emit(handler, wev::ImeCommit{e.text.text});
                refresh_modifiers(handler);
                break;
            case SDL_TEXTEDITING:
                emit(handler, wev::ImePreedit{e.edit.text});
                refresh_modifiers(handler);
                break;
            case SDL_SYSWMEVENT:
                // Only the keymap notices pass the filter.
                refresh_modifiers(handler);
                break;
            case SDL_MOUSEMOTION:
                emit(handler, wev::CursorMoved{static_cast<double>(e.motion.x),
                                               static_cast<double>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton b = e.button.button == SDL_BUTTON_LEFT     ? MouseButton::Left
                                : e.button.button == SDL_BUTTON_RIGHT  ? MouseButton::Right
                                : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                       : MouseButton::Other;
                emit(handler, wev::MouseInput{b, e.type == SDL_MOUSEBUTTONDOWN});
                break;
            }
            case SDL_MOUSEWHEEL: {
                double dy = e.wheel.preciseY, dx = e.wheel.preciseX;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy, dx = -dx;
                emit(handler, wev::MouseWheel{.pixels = false, .dx = dx, .dy = dy});
                break;
            }
            case SDL_DROPBEGIN:
                sdl_drop_.clear();
                break;
            case SDL_DROPFILE:
            case SDL_DROPTEXT:
                if (e.drop.file != nullptr) {
                    if (e.type == SDL_DROPFILE) sdl_drop_.emplace_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_DROPCOMPLETE:
                finish_drop(handler);
                break;
            case SDL_QUIT:
                emit(handler, wev::CloseRequested{});
                break;
            case SDL_KEYMAPCHANGED:
                if (auto win = window_.lock()) {
                    right_alt_is_altgr_ = x11_right_alt_is_altgr(win->sdl());
                    modifier_masks_ = x11_modifier_masks(win->sdl());
                }
                refresh_modifiers(handler);
                break;
            default:
                break;
        }
    }

    void handle_window(LoopHandler& handler, const SDL_WindowEvent& we) {
        auto win = window_.lock();
        if (!win || we.windowID != win->id()) return;
        switch (we.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                win->geometry_changed();
                emit(handler, wev::Resized{win->inner_size()});
                check_pixel_density(handler, *win);
                break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                check_pixel_density(handler, *win);
                break;
            case SDL_WINDOWEVENT_MOVED:
                win->geometry_changed();
                emit(handler, wev::Moved{{we.data1, we.data2}});
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // The size and place it came back to may have arrived first.
                win->geometry_changed();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                win->expose();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                emit(handler, wev::Focused{.focused = true});
                refresh_modifiers(handler);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The shell forgets held modifiers here; so does the layer,
                // or a key held across the focus change would never be
                // reported again (Alt+E would type an "e").
                emit(handler, wev::Focused{.focused = false});
                modifiers_ = 0;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                emit(handler, wev::CloseRequested{});
                break;
            default:
                break;
        }
    }

    // SDL2 reports no scale change: a move to another display or a resize
    // that changed the window's pixels per logical pixel is one.
    void check_pixel_density(LoopHandler& handler, const SdlWindow& win) {
        double density = win.scale_factor();
        if (density == pixel_density_) return;
        pixel_density_ = density;
        emit(handler, wev::ScaleFactorChanged{density});
    }

    uint32_t wake_type_;
    uint32_t theme_type_;
    std::shared_ptr<SdlWaker> waker_;
    std::unique_ptr<ThemeWatch> theme_watch_;
    bool theme_watch_started_ = false;
    // The system theme as the watch reports it, shared with the window.
    std::shared_ptr<ThemeReport> system_theme_ = std::make_shared<ThemeReport>();
    bool right_alt_is_altgr_ = false;
    X11ModifierMasks modifier_masks_;
    std::deque<std::string> uri_lists_;  // URI lists read for drops SDL has not finished
    std::vector<std::string> sdl_drop_;  // SDL's files of the drop under way
    double pixel_density_ = 1.0;
    std::weak_ptr<SdlWindow> window_;
    SystemTime time_;
    ControlFlow flow_;
    bool exit_ = false;
    uint32_t modifiers_ = 0;
};

}  // namespace

Result<std::unique_ptr<EventLoop>, PlatformError> create_event_loop() {
    // UTF-8 window titles need the locale set before SDL opens the display.
    std::setlocale(LC_ALL, "");
    // A signal ends the program the usual way instead of becoming SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's default hides a GL renderer behind the window surface, which
    // costs a few hundred milliseconds of start-up and brings nothing here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Only a desktop display will do: SDL would otherwise fall back to its
    // invisible offscreen driver and run a window nobody can see.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || *asked == '\0') {
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v != nullptr && *v != '\0';
        };
        std::string drivers;
        if (set("DISPLAY")) drivers = "x11";
        if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty())
            return Err{PlatformError{"no display (DISPLAY and WAYLAND_DISPLAY are unset)"}};
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Before SDL starts (and before any thread exists to read the
    // environment).
    name_the_session_bus();
    handle_x_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Err{PlatformError{SDL_GetError()}};
    if (asked == nullptr || *asked == '\0') {
        std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver != "x11" && driver != "wayland") {
            SDL_Quit();
            return Err{PlatformError{"no desktop display"}};
        }
    }
    uint32_t wake = SDL_RegisterEvents(2);
    if (wake == static_cast<uint32_t>(-1)) {
        SDL_Quit();
        return Err{PlatformError{"no user event type left"}};
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    return std::unique_ptr<EventLoop>(std::make_unique<SdlEventLoop>(wake));
}

}  // namespace tsry
