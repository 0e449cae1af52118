// The Win32 event loop: turns the window's messages into WindowEvents and
// the loop notices of LoopHandler, and sleeps in MsgWaitForMultipleObjects
// until the next message or deadline.
//
// Supported: keys with the text they type (the WM_CHAR that TranslateMessage
// posts right behind the key), AltGr as the third-level shift, text from an
// input method (its result string, and the composition as a preedit),
// pointer moves, buttons and wheels, focus, moves, resizes (painted while
// the user drags the frame), DPI changes, the system theme, dropped files
// and close. Alt and F10 do not open the system menu; Alt+F4 reaches the
// key map as a key (its default binding is `quit`).
// Wake-ups from other threads are posted to a message-only window of the
// loop's own, so they arrive in order with the window's messages and also
// while Windows runs a modal loop of its own (moving or sizing the window).
//
// A message that Windows sends while a handler runs (the window's first
// size, sent from inside CreateWindowEx during `resumed`) is queued and
// delivered when the handler returns: handlers are never re-entered.
#include <windows.h>
// After windows.h, whose declarations they build on.
#include <imm.h>
#include <shellapi.h>
#include <windowsx.h>

#include <atomic>
#include <climits>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/wide/wide_text_win32.h"
#include "platform/window/keys_win32.h"
#include "platform/window/window_win32.h"

namespace tsry {
namespace {

constexpr wchar_t kWindowClass[] = L"TessaryWindow";
constexpr wchar_t kWakeClass[] = L"TessaryWake";
constexpr UINT kWakeMessage = WM_APP + 1;
// Every look into the queue keeps the processor: one that finds nothing
// would otherwise yield it, and under wine that is a sched_yield, which on
// a busy machine hands the rest of the time slice to another program. A
// typed character's look for a message after its own, just before its
// frame, then cost milliseconds. The loop goes idle where it waits.
constexpr UINT kTake = PM_REMOVE | PM_NOYIELD;
constexpr UINT kLook = PM_NOREMOVE | PM_NOYIELD;

std::string error_text(const char* what) {
    return std::string(what) + " failed (os error " + std::to_string(GetLastError()) + ")";
}

class Win32Waker final : public Waker {
  public:
    explicit Win32Waker(HWND target) : target_(target) {}

    void wake() override {
        // One wake-up message at a time; the loop drains the proxy's queue
        // completely for each.
        if (pending_.test_and_set()) return;
        std::lock_guard lock(mutex_);
        if (!closed_) PostMessageW(target_, kWakeMessage, 0, 0);
    }
    void clear_pending() { pending_.clear(); }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }

  private:
    HWND target_;
    std::atomic_flag pending_;  // clear from the start
    std::mutex mutex_;
    bool closed_ = false;
};

// Whether the keyboard layout types characters with Ctrl+Alt, that is with
// AltGr: its right Alt key is then the third-level shift.
bool layout_has_altgr(HKL layout) {
    for (wchar_t c = 0x21; c < 0x250; ++c) {
        const SHORT scan = VkKeyScanExW(c, layout);
        if (scan != -1 && (HIBYTE(scan) & 6) == 6) return true;
    }
    return false;
}

bool held(const BYTE (&state)[256], int vk) {
    return (state[vk] & 0x80) != 0;
}

// The keys whose state win32_modifier_bits reads.
bool is_modifier_key(WPARAM vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            return true;
        default:
            return false;
    }
}

class Win32EventLoop final : public EventLoop {
  public:
    explicit Win32EventLoop(HINSTANCE instance) : instance_(instance) {}

    ~Win32EventLoop() override {
        if (waker_) waker_->close();
        // A window that outlives the loop gets Windows' default handling.
        if (auto win = window_.lock()) SetWindowLongPtrW(win->hwnd(), GWLP_USERDATA, 0);
        if (wake_window_ != nullptr) DestroyWindow(wake_window_);
    }

    // The message-only window that receives the wake-ups.
    Status<PlatformError> start() {
        wake_window_ = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance_, this);
        if (wake_window_ == nullptr) return Err{PlatformError{error_text("CreateWindowExW")}};
        waker_ = std::make_shared<Win32Waker>(wake_window_);
        layout_ = GetKeyboardLayout(0);
        return ok_unit();
    }

    void set_control_flow(ControlFlow flow) override { flow_ = flow; }
    void exit() override { exit_ = true; }
    const TimeSource& time() const override { return time_; }

    std::vector<MonitorRect> monitors() const override {
        std::vector<MonitorRect> out;
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info)) {
                    const RECT& r = info.rcMonitor;
                    reinterpret_cast<std::vector<MonitorRect>*>(data)->push_back(
                        {r.left, r.top, r.right, r.bottom});
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&out));
        return out;
    }

    Result<std::shared_ptr<Window>, PlatformError> create_window(
        const WindowAttributes& a) override {
        const DWORD style = WS_OVERLAPPEDWINDOW, ex_style = WS_EX_ACCEPTFILES;
        // Made hidden where Windows puts it, so that its monitor's DPI is
        // known before its size is set.
        HWND hwnd = CreateWindowExW(ex_style, kWindowClass, wide_from_utf8(a.title).c_str(), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, instance_, this);
        if (hwnd == nullptr) return Err{PlatformError{error_text("CreateWindowExW")}};
        auto win =
            std::make_shared<Win32Window>(hwnd, a.min_width, a.min_height, read_system_light());
        win->set_title(a.title);
        window_ = win;
        if (a.position)
            SetWindowPos(hwnd, nullptr, a.position->x, a.position->y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const UINT dpi = std::max<UINT>(GetDpiForWindow(hwnd), 96);
        RECT r{0, 0, static_cast<LONG>(a.width), static_cast<LONG>(a.height)};
        if (!a.size_is_physical) {
            r.right = MulDiv(r.right, static_cast<int>(dpi), 96);
            r.bottom = MulDiv(r.bottom, static_cast<int>(dpi), 96);
        }
        AdjustWindowRectExForDpi(&r, style, FALSE, ex_style, dpi);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        win->set_theme(a.theme);
        ShowWindow(hwnd, a.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        return std::shared_ptr<Window>(win);
    }

    Result<std::unique_ptr<Presenter>, PlatformError> create_presenter(
        const std::shared_ptr<Window>& window) override {
        auto win = std::dynamic_pointer_cast<Win32Window>(window);
        if (!win) return Err{PlatformError{"not a Win32 window"}};
        return std::unique_ptr<Presenter>(std::make_unique<Win32Presenter>(win));
    }

    std::shared_ptr<Waker> waker() override { return waker_; }

    void run(LoopHandler& handler) override {
        handler_ = &handler;
        call([&] { handler.new_events(*this, StartCause::Init); });
        call([&] { handler.resumed(*this); });
        while (!exit_) {
            deliver_redraw();
            if (exit_) break;
            call([&] { handler.about_to_wait(*this); });
            if (exit_) break;

            wait();
            Instant now = time_.now();
            StartCause cause = (flow_.wait_until && now >= *flow_.wait_until)
                                   ? StartCause::ResumeTimeReached
                                   : StartCause::WaitCancelled;
            call([&] { handler.new_events(*this, cause); });
            MSG msg;
            while (!exit_ && PeekMessageW(&msg, nullptr, 0, 0, kTake)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        waker_->close();
        handler_ = nullptr;
    }

    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self == nullptr) return DefWindowProcW(hwnd, message, w, l);
        return self->on_message(hwnd, message, w, l);
    }

    static LRESULT CALLBACK wake_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr && message == kWakeMessage) {
            self->waker_->clear_pending();
            self->queue(std::nullopt);
            return 0;
        }
        return DefWindowProcW(hwnd, message, w, l);
    }

  private:
    // Sleeps until a message or the deadline. Timeouts are rounded up to
    // whole milliseconds, so waking never comes before the deadline.
    void wait() {
        DWORD timeout = INFINITE;
        if (flow_.wait_until) {
            Instant now = time_.now();
            if (*flow_.wait_until <= now) return;
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*flow_.wait_until - now)
                          .count();
            int64_t ms = (ns + 999'999) / 1'000'000;
            timeout = static_cast<DWORD>(std::min<int64_t>(ms, INFINITE - 1));
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

    // Runs a handler call; what Windows sends meanwhile waits in the queue.
    template <class F>
    void call(F&& f) {
        ++depth_;
        f();
        --depth_;
        drain();
    }

    // An event for the handler (none: a wake-up), delivered at once unless a
    // handler call is under way.
    void queue(std::optional<WindowEvent> event) {
        pending_.push_back(std::move(event));
        drain();
    }

    void drain() {
        if (depth_ > 0 || handler_ == nullptr) return;
        while (!pending_.empty() && !exit_) {
            std::optional<WindowEvent> event = std::move(pending_.front());
            pending_.pop_front();
            ++depth_;
            if (event)
                handler_->window_event(*this, *event);
            else
                handler_->user_wake(*this);
            --depth_;
        }
    }

    void deliver_redraw() {
        auto win = window_.lock();
        if (!win || depth_ > 0 || handler_ == nullptr || !win->take_redraw_request()) return;
        const bool exposed = win->take_exposed();
        call([&] { handler_->window_event(*this, wev::RedrawRequested{exposed}); });
    }

    // Whether the layout has AltGr, found when a key first needs it: the
    // look takes some 560 VkKeyScanExW calls, 10-20 ms under wine, which
    // had run before the first frame.
    bool altgr_layout() {
        if (!altgr_) altgr_ = layout_has_altgr(layout_);
        return *altgr_;
    }

    void update_modifiers() {
        // The whole key state in one call: under wine each GetKeyState is a
        // round trip to the wine server, and this runs at every key press
        // and release.
        BYTE state[256] = {};
        if (!GetKeyboardState(state)) return;
        HeldKeys keys;
        keys.shift = held(state, VK_SHIFT);
        keys.left_ctrl = held(state, VK_LCONTROL);
        keys.right_ctrl = held(state, VK_RCONTROL);
        keys.left_alt = held(state, VK_LMENU);
        keys.right_alt = held(state, VK_RMENU);
        // The layout matters only while the right Alt key is held.
        const uint32_t bits = win32_modifier_bits(keys, keys.right_alt && altgr_layout());
        if (bits != modifiers_) {
            modifiers_ = bits;
            queue(wev::ModifiersChanged{bits});
        }
    }

    // The text the key types with no modifier held, without touching the
    // dead-key state that TranslateMessage keeps (flag 4).
    static std::wstring unmodified_text(UINT vk, UINT scan) {
        BYTE state[256] = {};
        wchar_t buf[8] = {};
        const int n = ToUnicode(vk, scan, state, buf, 8, 4);
        return n > 0 ? std::wstring(buf, static_cast<size_t>(n)) : std::wstring();
    }

    // The Ctrl that Windows sends ahead of AltGr on a layout that has it.
    bool is_altgr_ctrl(const MSG& key) {
        if (key.wParam != VK_CONTROL || (HIWORD(key.lParam) & KF_EXTENDED) || !altgr_layout())
            return false;
        MSG next;
        return PeekMessageW(&next, key.hwnd, WM_KEYFIRST, WM_KEYLAST, kLook) &&
               (next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN ||
                next.message == WM_KEYUP || next.message == WM_SYSKEYUP) &&
               next.wParam == VK_MENU && (HIWORD(next.lParam) & KF_EXTENDED) &&
               next.time == key.time;
    }

    void on_key(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        // A key the input method took for its composition is no key of the
        // editor's; the modifiers are read again all the same, so a
        // shortcut pressed mid-composition leaves none of them held.
        if (w == VK_PROCESSKEY) {
            update_modifiers();
            return;
        }
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool extended = (HIWORD(l) & KF_EXTENDED) != 0;
        const UINT scan = (HIWORD(l) & 0xFF);
        MSG self{hwnd, message, w, l, static_cast<DWORD>(GetMessageTime()), {}};
        if (is_altgr_ctrl(self)) return;
        // Only a modifier key changes which modifiers are held while the
        // window has the focus (they are read again when it gets it): under
        // wine each read is a round trip to the wine server, one in four of
        // a typed character's before its frame.
        if (is_modifier_key(w)) update_modifiers();
        KeyEvent k;
        k.pressed = down;
        k.repeat = down && (HIWORD(l) & KF_REPEAT) != 0;
        k.physical = win32_physical_key(scan, extended);
        bool dead = false;
        if (message == WM_KEYDOWN) {
            // The characters TranslateMessage posted for this key are next
            // in the queue (posted messages come before input). One look
            // finds a key's character, and a look more each half of a
            // surrogate pair: looking on until none is left would cost every
            // typed character another round trip to the wine server. A
            // layout whose key types several characters sends the others
            // behind it, and they arrive as typed text of their own.
            std::wstring typed;
            MSG c;
            while (PeekMessageW(&c, hwnd, WM_CHAR, WM_DEADCHAR, kTake)) {
                if (c.message == WM_DEADCHAR) {
                    dead = true;
                    break;
                }
                typed += static_cast<wchar_t>(c.wParam);
                if (c.wParam < 0xD800 || c.wParam > 0xDBFF) break;
            }
            if (is_typed_text(typed)) k.text = utf8_from_wide(typed);
        } else if (message == WM_SYSKEYDOWN) {
            // Alt+key types nothing: its WM_SYSCHAR would only beep.
            // TranslateMessage makes those of a WM_SYSKEYDOWN alone, and
            // WM_CHAR of a WM_KEYDOWN alone (AltGr's keys are WM_KEYDOWN),
            // so each press looks only for its own kind: every look is a
            // round trip to the wine server.
            MSG c;
            while (PeekMessageW(&c, hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, kTake)) {
            }
        }
        k.key = dead ? Key{UnidentifiedKey{}}
                     : win32_key(static_cast<unsigned>(w), extended,
                                 unmodified_text(static_cast<UINT>(w), scan),
                                 (w == VK_MENU || w == VK_RMENU) && altgr_layout());
        queue(wev::KeyboardInput{std::move(k)});
    }

    // A WM_CHAR no key press took: text an input method or another program
    // sent.
    void on_char(wchar_t c) {
        if (c >= 0xD800 && c <= 0xDBFF) {
            high_surrogate_ = c;
            return;
        }
        std::wstring text;
        if (c >= 0xDC00 && c <= 0xDFFF && high_surrogate_ != 0) text += high_surrogate_;
        high_surrogate_ = 0;
        text += c;
        if (is_typed_text(text)) queue(wev::ImeCommit{utf8_from_wide(text)});
    }

    void on_composition(HWND hwnd, LPARAM l) {
        HIMC imc = ImmGetContext(hwnd);
        if (imc == nullptr) return;
        auto read = [&](DWORD which) {
            const LONG bytes = ImmGetCompositionStringW(imc, which, nullptr, 0);
            std::wstring s(bytes > 0 ? static_cast<size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
            if (bytes > 0)
                ImmGetCompositionStringW(imc, which, s.data(), static_cast<DWORD>(bytes));
            return utf8_from_wide(s);
        };
        if (l & GCS_RESULTSTR) {
            queue(wev::ImePreedit{""});
            queue(wev::ImeCommit{read(GCS_RESULTSTR)});
        }
        if (l & GCS_COMPSTR) queue(wev::ImePreedit{read(GCS_COMPSTR)});
        ImmReleaseContext(hwnd, imc);
    }

    void on_drop(HDROP drop) {
        std::vector<std::optional<std::string>> paths;
        const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            const UINT len = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring path(len, L'\0');
            DragQueryFileW(drop, i, path.data(), len + 1);
            paths.emplace_back(utf8_from_wide(path));
        }
        DragFinish(drop);
        if (!paths.empty()) queue(wev::DroppedFiles{std::move(paths)});
    }

    void mouse_button(HWND hwnd, MouseButton button, bool pressed) {
        // The pointer stays ours while a button is held, so drags that
        // leave the window still end here.
        if (pressed) {
            if (buttons_held_++ == 0) SetCapture(hwnd);
        } else if (buttons_held_ > 0 && --buttons_held_ == 0) {
            ReleaseCapture();
        }
        queue(wev::MouseInput{button, pressed});
    }

    LRESULT on_message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        auto win = window_.lock();
        switch (message) {
            case WM_CLOSE:
                queue(wev::CloseRequested{});
                return 0;
            case WM_SIZE:
                if (win) {
                    queue(wev::Resized{win->inner_size()});
                    // Windows runs its own loop while the frame is dragged:
                    // the frame is painted from here meanwhile.
                    deliver_redraw();
                }
                return 0;
            case WM_MOVE:
                if (win)
                    if (auto p = win->outer_position()) queue(wev::Moved{*p});
                return 0;
            case WM_DPICHANGED: {
                queue(wev::ScaleFactorChanged{HIWORD(w) / 96.0});
                const RECT* r = reinterpret_cast<const RECT*>(l);
                SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                return 0;
            }
            case WM_GETMINMAXINFO:
                if (win) {
                    const POINT min = win->min_outer_size();
                    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = min;
                }
                return 0;
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT:
                if (win) {
                    if (!win->paint()) {
                        win->expose();
                        deliver_redraw();
                    }
                    return 0;
                }
                break;
            case WM_SETCURSOR:
                if (win && LOWORD(l) == HTCLIENT) {
                    win->apply_cursor();
                    return TRUE;
                }
                break;
            case WM_SETFOCUS:
                queue(wev::Focused{.focused = true});
                update_modifiers();
                return 0;
            case WM_KILLFOCUS:
                // The shell forgets held modifiers here; so does the layer,
                // or a key held across the focus change would never be
                // reported again.
                queue(wev::Focused{.focused = false});
                modifiers_ = 0;
                return 0;
            case WM_INPUTLANGCHANGE:
                layout_ = reinterpret_cast<HKL>(l);
                altgr_.reset();
                update_modifiers();
                break;
            case WM_SETTINGCHANGE:
                if (win && l != 0 &&
                    std::wstring_view(reinterpret_cast<const wchar_t*>(l)) ==
                        L"ImmersiveColorSet" &&
                    win->update_system_light(read_system_light()))
                    queue(wev::ThemeChanged{win->system_theme_light()});
                break;
            case WM_KEYDOWN:
            case WM_KEYUP:
                on_key(hwnd, message, w, l);
                return 0;
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
                // Alt and F10 alone open no system menu. Alt+F4 is a key
                // like any other: the key map runs `quit` with it, which
                // asks about unsaved edits; Windows' own handling would
                // close the window as well.
                on_key(hwnd, message, w, l);
                return 0;
            case WM_SYSCOMMAND:
                if ((w & 0xFFF0) == SC_KEYMENU) return 0;
                break;
            case WM_CHAR:
                on_char(static_cast<wchar_t>(w));
                return 0;
            case WM_SYSCHAR:
                return 0;
            case WM_IME_SETCONTEXT:
                // The input method shows its candidate list; the composition
                // itself is drawn by the editor at its caret.
                return DefWindowProcW(hwnd, message, w,
                                      l & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW));
            case WM_IME_STARTCOMPOSITION:
                // The editor draws the composition at the caret itself.
                return 0;
            case WM_IME_COMPOSITION:
                on_composition(hwnd, l);
                return 0;
            case WM_IME_ENDCOMPOSITION:
                queue(wev::ImePreedit{""});
                return 0;
            case WM_MOUSEMOVE:
                queue(wev::CursorMoved{static_cast<double>(GET_X_LPARAM(l)),
                                       static_cast<double>(GET_Y_LPARAM(l))});
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
                mouse_button(hwnd, MouseButton::Left, message == WM_LBUTTONDOWN);
                return 0;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                mouse_button(hwnd, MouseButton::Right, message == WM_RBUTTONDOWN);
                return 0;
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
                mouse_button(hwnd, MouseButton::Middle, message == WM_MBUTTONDOWN);
                return 0;
            case WM_XBUTTONDOWN:
            case WM_XBUTTONUP:
                mouse_button(hwnd, MouseButton::Other, message == WM_XBUTTONDOWN);
                return TRUE;
            case WM_CAPTURECHANGED:
                buttons_held_ = 0;
                return 0;
            case WM_MOUSEWHEEL:
                queue(wev::MouseWheel{
                    .pixels = false, .dx = 0.0, .dy = GET_WHEEL_DELTA_WPARAM(w) / 120.0});
                return 0;
            case WM_MOUSEHWHEEL:
                queue(wev::MouseWheel{
                    .pixels = false, .dx = GET_WHEEL_DELTA_WPARAM(w) / 120.0, .dy = 0.0});
                return 0;
            case WM_DROPFILES:
                on_drop(reinterpret_cast<HDROP>(w));
                return 0;
            default:
                break;
        }
        return DefWindowProcW(hwnd, message, w, l);
    }

    HINSTANCE instance_;
    HWND wake_window_ = nullptr;
    std::shared_ptr<Win32Waker> waker_;
    std::weak_ptr<Win32Window> window_;
    LoopHandler* handler_ = nullptr;
    int depth_ = 0;  // handler calls under way
    std::deque<std::optional<WindowEvent>> pending_;
    SystemTime time_;
    ControlFlow flow_;
    bool exit_ = false;
    HKL layout_ = nullptr;       // the thread's keyboard layout
    std::optional<bool> altgr_;  // whether layout_ has AltGr, once asked
    uint32_t modifiers_ = 0;
    int buttons_held_ = 0;
    wchar_t high_surrogate_ = 0;
};

bool register_classes(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32EventLoop::window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kWindowClass;
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    WNDCLASSEXW wake{};
    wake.cbSize = sizeof wake;
    wake.lpfnWndProc = &Win32EventLoop::wake_proc;
    wake.hInstance = instance;
    wake.lpszClassName = kWakeClass;
    return RegisterClassExW(&wake) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

Result<std::unique_ptr<EventLoop>, PlatformError> create_event_loop() {
    // Physical pixels on every monitor, and a WM_DPICHANGED when the
    // window moves to one of another density.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetProcessDPIAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!register_classes(instance)) return Err{PlatformError{error_text("RegisterClassExW")}};
    auto loop = std::make_unique<Win32EventLoop>(instance);
    if (auto started = loop->start(); !started) return Err{started.error()};
    return std::unique_ptr<EventLoop>(std::move(loop));
}

}  // namespace tsry
