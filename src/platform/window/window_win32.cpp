#include "platform/window/window_win32.h"

#include <dwmapi.h>
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/wide/wide_text_win32.h"

namespace tsry {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE (Windows 10 20H1 and later); older systems
// refuse it and keep the light title bar.
constexpr DWORD kDwmDarkMode = 20;

HCURSOR system_cursor(CursorIcon icon) {
    switch (icon) {
        case CursorIcon::Pointer:
            return LoadCursorW(nullptr, IDC_HAND);
        case CursorIcon::Text:
            return LoadCursorW(nullptr, IDC_IBEAM);
        case CursorIcon::ColResize:
            return LoadCursorW(nullptr, IDC_SIZEWE);
        case CursorIcon::RowResize:
            return LoadCursorW(nullptr, IDC_SIZENS);
        case CursorIcon::Default:
        default:
            return LoadCursorW(nullptr, IDC_ARROW);
    }
}

}  // namespace

bool read_system_light() {
    DWORD value = 1;
    DWORD size = sizeof value;
    if (RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return true;
    return value != 0;
}

Win32Window::Win32Window(HWND hwnd, uint32_t min_width, uint32_t min_height, bool system_light)
    : hwnd_(hwnd),
      min_width_(min_width),
      min_height_(min_height),
      system_light_(system_light),
      cursor_(system_cursor(CursorIcon::Default)) {
    apply_title_bar_theme();
}

Win32Window::~Win32Window() {
    DestroyWindow(hwnd_);
}

void Win32Window::set_title(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SetWindowTextW(hwnd_, wide_from_utf8(title).c_str());
}

void Win32Window::set_theme(ThemePreference theme) {
    theme_ = theme;
    apply_title_bar_theme();
}

bool Win32Window::update_system_light(bool light) {
    if (light == system_light_) return false;
    system_light_ = light;
    apply_title_bar_theme();
    return true;
}

void Win32Window::apply_title_bar_theme() const {
    const bool dark =
        theme_ == ThemePreference::Dark || (theme_ == ThemePreference::None && !system_light_);
    BOOL value = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(hwnd_, kDwmDarkMode, &value, sizeof value);
}

void Win32Window::set_cursor_icon(CursorIcon icon) {
    cursor_ = system_cursor(icon);
    POINT p;
    RECT client;
    // At once when the pointer is over the client area; WM_SETCURSOR keeps it.
    if (GetCursorPos(&p) && ScreenToClient(hwnd_, &p) && GetClientRect(hwnd_, &client) &&
        PtInRect(&client, p))
        SetCursor(cursor_);
}

void Win32Window::apply_cursor() const {
    SetCursor(cursor_);
}

void Win32Window::set_ime_allowed(bool allowed) {
    ImmAssociateContextEx(hwnd_, nullptr, allowed ? IACE_DEFAULT : 0);
}

void Win32Window::set_ime_cursor_area(PhysicalPosition pos, double width, double height) {
    HIMC imc = ImmGetContext(hwnd_);
    if (imc == nullptr) return;
    const double scale = scale_factor();
    const LONG w = std::max<LONG>(1, static_cast<LONG>(std::lround(width * scale)));
    const LONG h = std::max<LONG>(1, static_cast<LONG>(std::lround(height * scale)));
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {pos.x, pos.y};
    ImmSetCompositionWindow(imc, &composition);
    // The candidate list goes below the caret's line, never over it.
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_EXCLUDE;
    candidate.ptCurrentPos = {pos.x, pos.y};
    candidate.rcArea = {pos.x, pos.y, pos.x + w, pos.y + h};
    ImmSetCandidateWindow(imc, &candidate);
    ImmReleaseContext(hwnd_, imc);
}

void Win32Window::set_fullscreen(bool borderless) {
    if (borderless == fullscreen_) return;
    if (borderless) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        placement_.length = sizeof placement_;
        if (!GetWindowPlacement(hwnd_, &placement_) ||
            !GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        style_ = GetWindowLongPtrW(hwnd_, GWL_STYLE);
        SetWindowLongPtrW(hwnd_, GWL_STYLE, (style_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(hwnd_, GWL_STYLE, style_);
        SetWindowPlacement(hwnd_, &placement_);
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    fullscreen_ = borderless;
}

PhysicalSize Win32Window::inner_size() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return {static_cast<uint32_t>(std::max<LONG>(r.right - r.left, 0)),
            static_cast<uint32_t>(std::max<LONG>(r.bottom - r.top, 0))};
}

double Win32Window::scale_factor() const {
    const UINT dpi = GetDpiForWindow(hwnd_);
    return dpi == 0 ? 1.0 : dpi / 96.0;
}

std::optional<PhysicalPosition> Win32Window::outer_position() const {
    RECT r{};
    if (!GetWindowRect(hwnd_, &r)) return std::nullopt;
    return PhysicalPosition{r.left, r.top};
}

bool Win32Window::is_maximized() const {
    return IsZoomed(hwnd_) != 0;
}

NormalGeometry Win32Window::normal_geometry() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if ((!IsZoomed(hwnd_) && !IsIconic(hwnd_)) || !GetWindowPlacement(hwnd_, &placement))
        return {outer_position(), inner_size()};
    // The normal rectangle is in workspace coordinates, which start at the
    // work area of the window's monitor: a taskbar at the top or the left
    // moves them from the screen's.
    RECT r = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor))
        OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    // It is the outer rectangle; the inner size is without the frame the
    // window's style gives it at its DPI.
    const UINT dpi = std::max<UINT>(GetDpiForWindow(hwnd_), 96);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi);
    const LONG width = (r.right - r.left) - (frame.right - frame.left);
    const LONG height = (r.bottom - r.top) - (frame.bottom - frame.top);
    return {PhysicalPosition{r.left, r.top},
            PhysicalSize{static_cast<uint32_t>(std::max<LONG>(width, 0)),
                         static_cast<uint32_t>(std::max<LONG>(height, 0))}};
}

bool Win32Window::is_minimized() const {
    return IsIconic(hwnd_) != 0;
}

POINT Win32Window::min_outer_size() const {
    const UINT dpi = std::max<UINT>(GetDpiForWindow(hwnd_), 96);
    RECT r{0, 0, MulDiv(static_cast<int>(min_width_), static_cast<int>(dpi), 96),
           MulDiv(static_cast<int>(min_height_), static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi);
    return {r.right - r.left, r.bottom - r.top};
}

bool Win32Window::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    const PhysicalSize inner = inner_size();
    const bool whole = presenter_ != nullptr && presenter_->size().width == inner.width &&
                       presenter_->size().height == inner.height;
    if (dc != nullptr && whole) presenter_->copy_to(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
    return whole;
}

Win32Presenter::Win32Presenter(std::shared_ptr<Win32Window> window) : window_(std::move(window)) {
    window_->attach(this);
}

Win32Presenter::~Win32Presenter() {
    window_->detach(this);
}

Status<PlatformError> Win32Presenter::resize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
    // Not written here: the frame painted into it fills it first (the
    // canvas fills a fresh target on a few threads while the frame is
    // recorded), so each page is first touched there, once. Zeroed here,
    // the 4 MB of a 1280 x 800 window had taken their page faults on the
    // UI thread, 4 ms of the first frame's 20 under wine. No frame is
    // copied to the window from it before one was painted into it whole.
    pixels_.reset();
    pixels_ = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(width) * height);
    return ok_unit();
}

void Win32Presenter::copy_to(HDC dc, const RECT& r) const {
    const LONG x0 = std::max<LONG>(r.left, 0), y0 = std::max<LONG>(r.top, 0);
    const LONG x1 = std::min<LONG>(r.right, static_cast<LONG>(width_));
    const LONG y1 = std::min<LONG>(r.bottom, static_cast<LONG>(height_));
    if (x0 >= x1 || y0 >= y1) return;
    // The bitmap handed over is the rectangle's rows alone, top row first:
    // with as many rows as are copied, the source's row 0 is the same
    // whether the call counts rows from the top or from the bottom.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width_);
    info.bmiHeader.biHeight = -(y1 - y0);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x0, y0, static_cast<DWORD>(x1 - x0), static_cast<DWORD>(y1 - y0), x0, 0,
                      0, static_cast<UINT>(y1 - y0),
                      pixels_.get() + static_cast<size_t>(y0) * width_, &info, DIB_RGB_COLORS);
}

namespace {

// Wine keeps what is drawn to a window in a buffer of its own and sends it
// to the X server when the thread next looks for messages or waits: the
// bounding box of everything drawn since, so a key's line and the status
// bar went out as the 700 rows between them (and the X server copied those
// before the window showed the key). A wait that does not wait is such a
// look; after each rectangle it sends that rectangle alone. On Windows the
// drawing is in the window at once and the call costs one system call; the
// queue's state is left as it was (MWMO_INPUTAVAILABLE).
void show_copied() {
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

Status<PlatformError> Win32Presenter::present(std::span<const PresentRect> damage) {
    if (damage.empty()) return ok_unit();
    HDC dc = GetDC(window_->hwnd());
    if (dc == nullptr) return Err{PlatformError{"GetDC failed"}};
    for (size_t i = 0; i < damage.size(); ++i) {
        const PresentRect& d = damage[i];
        const int64_t right = int64_t{d.x} + d.width, bottom = int64_t{d.y} + d.height;
        RECT r{d.x, d.y, static_cast<LONG>(std::min<int64_t>(right, width_)),
               static_cast<LONG>(std::min<int64_t>(bottom, height_))};
        copy_to(dc, r);
        // Rectangles near one another go out together: sending the rows
        // between them costs less than another trip to the X server.
        constexpr int64_t kApart = 64;  // rows
        if (i + 1 == damage.size() || std::abs(int64_t{damage[i + 1].y} - bottom) > kApart)
            show_copied();
    }
    ReleaseDC(window_->hwnd(), dc);
    return ok_unit();
}

}  // namespace tsry
