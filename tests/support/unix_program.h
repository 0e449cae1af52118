// Linux programs run from a Windows test under wine (xclip, xdotool, a
// shell that swaps folders): wine starts a Unix executable given to
// CreateProcessW as a Unix process. Wine does not hand back its exit
// status, so a command that must report says so through a file. The Unix
// path of a Windows one comes from wine's own mapping.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tsry::testing {

// The Unix path wine maps a Windows path (UTF-8) to.
inline std::string unix_path_of(const std::string& path) {
    using ToUnix = char* (*)(const wchar_t*);
    auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!to_unix) std::abort();
    const std::wstring wide =
        std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    char* unix = to_unix(wide.c_str());
    if (!unix) std::abort();
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// A text as one argument of /bin/sh: in single quotes.
inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out.push_back(c);
        }
    }
    return out + "'";
}

namespace detail {

// One argument as wine splits a Windows command line into the Unix
// program's arguments (CommandLineToArgvW's rules): in double quotes,
// backslashes before a quote doubled and the quote escaped.
inline std::string windows_quoted(const std::string& arg) {
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out.push_back(c);
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

inline void start_unix(const std::string& line) {
    std::wstring wide = std::filesystem::path(std::u8string(line.begin(), line.end())).wstring();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::abort();
    }
    // Wine's handles of a Unix process can be neither waited for nor ended.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

inline bool file_exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail

// A Unix process started with /bin/sh -c command, in a process group of its
// own; it and what it started are ended when it is dropped. Its end is seen
// through a file the shell writes after the command.
class UnixCommand {
  public:
    explicit UnixCommand(const std::string& command) {
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const std::wstring base = std::wstring(temp) + L"tsry-unix-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++serial);
        end_ = base + L".end";
        pid_ = base + L".pid";
        DeleteFileW(end_.c_str());
        DeleteFileW(pid_.c_str());
        const std::string unix_base = unix_path_of(std::filesystem::path(base).string());
        const std::string script = "echo $$ > " + shell_quoted(unix_base + ".pid.part") + "; mv " +
                                   shell_quoted(unix_base + ".pid.part") + " " +
                                   shell_quoted(unix_base + ".pid") + "; " + command +
                                   "\necho $? > " + shell_quoted(unix_base + ".end");
        detail::start_unix("/usr/bin/setsid /bin/sh -c " + detail::windows_quoted(script));
    }
    ~UnixCommand() {
        if (!detail::file_exists(end_)) {
            // The group the shell leads, once it has said who it is.
            for (int i = 0; i < 1000 && !detail::file_exists(pid_); ++i) Sleep(10);
            const std::string pid = read_small(pid_);
            if (!pid.empty()) detail::start_unix("/bin/kill -KILL -- -" + pid);
        }
        DeleteFileW(end_.c_str());
        DeleteFileW(pid_.c_str());
    }
    UnixCommand(const UnixCommand&) = delete;
    UnixCommand& operator=(const UnixCommand&) = delete;

    // Waits for the end; false when it had not ended within the time.
    bool wait(DWORD milliseconds = 60000) {
        const ULONGLONG until = GetTickCount64() + milliseconds;
        while (!detail::file_exists(end_)) {
            if (GetTickCount64() > until) return false;
            Sleep(5);
        }
        // The shell may still be writing the status.
        for (int i = 0; i < 200 && read_small(end_).empty(); ++i) Sleep(5);
        return true;
    }
    // The command's exit status, once wait() returned true.
    int status() const { return std::atoi(read_small(end_).c_str()); }

  private:
    static std::string read_small(const std::wstring& path) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "";
        char buf[64];
        DWORD n = 0;
        ReadFile(h, buf, sizeof buf - 1, &n, nullptr);
        CloseHandle(h);
        std::string s(buf, n);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    std::wstring end_;
    std::wstring pid_;
};

// Runs command to its end: its exit status, or -1 when it did not end in
// time.
inline int run_unix(const std::string& command, DWORD milliseconds = 60000) {
    UnixCommand c(command);
    if (!c.wait(milliseconds)) return -1;
    return c.status();
}

}  // namespace tsry::testing
