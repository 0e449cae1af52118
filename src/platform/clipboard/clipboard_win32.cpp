// The Windows clipboard: Unicode text (CF_UNICODETEXT) read and written
// through OpenClipboard, on the UI thread. The owner is the program's window
// (a visible top-level window of the calling thread); without one, a
// message-only window of the client's own. Another program holding the
// clipboard open is waited for briefly, then named. The text is placed as
// it is: nothing keeps it out of the clipboard history, the cloud clipboard
// or clipboard monitors.
//
// Under wine the clipboard is X's CLIPBOARD selection, served by wine's own
// clipboard manager: an X program's LF arrives here as CR LF, and this
// client's CR LF leaves as LF.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clipboard/clipboard.h"
#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"

namespace tsry {
namespace {

// How long another program's hold on the clipboard is waited out.
constexpr int kOpenAttempts = 20;
constexpr auto kOpenPause = std::chrono::milliseconds(10);

BOOL CALLBACK take_visible_window(HWND window, LPARAM out) {
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

HWND program_window() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), take_visible_window, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string unknown(DWORD code) {
    return clipboard_unknown_error(os_error(static_cast<int>(code)).message);
}

class WindowsClipboard final : public Clipboard {
  public:
    ~WindowsClipboard() override {
        if (own_window_) DestroyWindow(own_window_);
    }

    Result<std::string, std::string> get_text() override {
        if (auto held = open(); !held) return Err{std::move(held).error()};
        Result<std::string, std::string> out = read_open();
        CloseClipboard();
        return out;
    }

    Status<std::string> set_text(std::string text) override {
        const std::wstring wide = win32::wide(text);
        const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!memory) return Err{unknown(GetLastError())};
        void* at = GlobalLock(memory);
        if (!at) {
            const DWORD code = GetLastError();
            GlobalFree(memory);
            return Err{unknown(code)};
        }
        std::memcpy(at, wide.c_str(), bytes);
        GlobalUnlock(memory);
        if (auto held = open(); !held) {
            GlobalFree(memory);
            return Err{std::move(held).error()};
        }
        if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
            const DWORD code = GetLastError();
            CloseClipboard();
            GlobalFree(memory);  // still ours: the clipboard did not take it
            return Err{unknown(code)};
        }
        CloseClipboard();
        return ok_unit();
    }

  private:
    HWND owner() {
        if (HWND w = program_window()) return w;
        if (!own_window_) {
            own_window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
        }
        return own_window_;
    }

    Status<std::string> open() {
        const HWND w = owner();
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            if (OpenClipboard(w)) return ok_unit();
            std::this_thread::sleep_for(kOpenPause);
        }
        return Err{std::string(kClipboardHeld)};
    }

    static Result<std::string, std::string> read_open() {
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return Err{std::string(kClipboardEmpty)};
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data) return Err{std::string(kClipboardEmpty)};
        const auto* units = static_cast<const wchar_t*>(GlobalLock(data));
        if (!units) return Err{unknown(GetLastError())};
        // The text ends at its zero, and never past the memory that holds it.
        const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        size_t n = 0;
        while (n < capacity && units[n] != L'\0') ++n;
        std::optional<std::string> text = win32::narrow_exact(std::wstring_view(units, n));
        GlobalUnlock(data);
        if (!text) return Err{std::string(kClipboardNotConverted)};
        if (text->empty()) return Err{std::string(kClipboardEmpty)};
        return std::move(*text);
    }

    HWND own_window_ = nullptr;
};

}  // namespace

std::unique_ptr<Clipboard> make_system_clipboard() {
    return std::make_unique<WindowsClipboard>();
}

}  // namespace tsry
