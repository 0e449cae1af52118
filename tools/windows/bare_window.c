/* The floor of the Windows program's outside measurements under wine: the
 * least a Win32 program does to show a 1280 x 800 window in Tessary's dark
 * background, a CreateWindowExW and one StretchDIBits of a filled frame.
 *   bare_window.exe       paints once and then waits to be ended (5 s at
 *                         most), so the observer can read its memory after
 *                         the paint;
 *   bare_window.exe keys  also shows a block of "text" across the middle,
 *                         and answers each key press by filling and
 *                         presenting one line's band (the least a key can
 *                         change on screen), until it is ended.
 * The Windows twin of tools/startup/bare_window.c, built by
 * tools/measure-speed-windows.sh. */
#include <windows.h>

enum { kWidth = 1280, kHeight = 800 };
static const DWORD kBackground = 0x211E1B, kText = 0xC8C0B8;
static DWORD* frame;
static int keys, typed;

static void fill(int x, int y, int w, int h, DWORD colour) {
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) frame[r * kWidth + c] = colour;
}

static void present(HDC dc, int y, int h) {
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, 0, y, kWidth, h, 0, 0, kWidth, h, frame + y * kWidth, &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            present(dc, 0, kHeight);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            if (keys) {
                /* One line of a 14 px font at 1.65 line height, far from the block. */
                const int y = kHeight / 8, h = 23;
                fill(0, y, kWidth, h, (++typed & 1) ? kText : kBackground);
                HDC dc = GetDC(hwnd);
                present(dc, y, h);
                ReleaseDC(hwnd, dc);
            }
            return 0;
        case WM_TIMER:
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, w, l);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
    (void)previous;
    (void)show;
    keys = lstrcmpA(command, "keys") == 0;
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    frame = (DWORD*)HeapAlloc(GetProcessHeap(), 0, sizeof(DWORD) * kWidth * kHeight);
    if (!frame) return 1;
    fill(0, 0, kWidth, kHeight, kBackground);
    /* Where the probe looks for a note's text; the centre stays background. */
    if (keys) fill(kWidth / 4, kHeight * 3 / 10, kWidth / 2, kHeight / 10, kText);
    WNDCLASSEXW wc = {0};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.lpszClassName = L"bare";
    if (!RegisterClassExW(&wc)) return 1;
    RECT r = {0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND hwnd =
        CreateWindowExW(0, L"bare", L"bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, NULL, NULL, instance, NULL);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    if (!keys) SetTimer(hwnd, 1, 5000, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
