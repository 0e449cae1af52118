// A temporary folder for tests, removed with everything in it when
// the test ends. Its path is canonical as the storage layer computes it
// (platform/files canonical_path: "/tmp/..." on Linux, "\\?\C:\..." on
// Windows), so it compares equal to what the storage gives. Relative paths
// given to its helpers use "/"; at() joins them with the system's separator.
// Tests that use it link tsry_files.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/utf16.h"

// The standard library's path for a path of the program's (UTF-8 text), made
// as the program's file layer hands names to the system: on Windows through
// its own UTF-16 conversion (invalid bytes become U+FFFD there as well), on
// Linux as the bytes themselves. A fixture made through it holds the names
// the program would have made, so a test of a function that converts a path
// in some other way (the narrow code page) sees the difference.
inline std::filesystem::path system_path(const std::string& text) {
#if defined(_WIN32)
    const std::u16string wide = tsry::utf16_from_utf8(text);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(text);
#endif
}

// A standard library path as the program's file layer reads names back:
// UTF-8 from the UTF-16 name on Windows, the bytes on Linux.
inline std::string path_text(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::wstring& wide = path.native();
    return tsry::utf8_from_utf16(std::u16string(wide.begin(), wide.end()));
#else
    return path.native();
#endif
}

struct TempFolder {
    std::string path;  // canonical, as the storage layer has it

    TempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 draw(
            seed() ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int attempt = 0;; ++attempt) {
            if (attempt == 100) std::abort();
            std::filesystem::path made =
                base / ("tsry-test-" + std::to_string(draw() % 1000000000));
            std::error_code ec;
            if (!std::filesystem::create_directory(made, ec) || ec) continue;
            auto canonical = tsry::canonical_path(path_text(made));
            if (!canonical) std::abort();
            path = *canonical;
            plain_ = made;
            return;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(plain_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The canonical path of relative in the folder.
    std::string at(const std::string& relative) const { return tsry::join_path(path, relative); }
    // The same for the standard library's file calls, which do not all take
    // the "\\?\" form on Windows.
    std::filesystem::path plain_at(const std::string& relative) const {
        return plain_ / system_path(relative).make_preferred();
    }

    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(plain_at(relative), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(plain_at(relative), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Something is there (a dangling link included).
    bool exists(const std::string& relative) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(plain_at(relative), ec));
    }
    bool is_folder(const std::string& relative) const {
        std::error_code ec;
        return std::filesystem::is_directory(plain_at(relative), ec);
    }
    void make_folder(const std::string& relative) const {
        std::filesystem::create_directories(plain_at(relative));
    }
    void remove(const std::string& relative) const { std::filesystem::remove(plain_at(relative)); }
    void rename(const std::string& from, const std::string& to) const {
        std::filesystem::rename(plain_at(from), plain_at(to));
    }
    // A symbolic link at relative pointing to target (used as given).
    void link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(system_path(target), plain_at(relative));
    }
    // Names in the folder (relative) that begin with ".tmp".
    int temp_files(const std::string& relative = "") const {
        int n = 0;
        for (const auto& e :
             std::filesystem::directory_iterator(relative.empty() ? plain_ : plain_at(relative))) {
            if (path_text(e.path().filename()).rfind(".tmp", 0) == 0) ++n;
        }
        return n;
    }

  private:
    std::filesystem::path plain_;  // as made, for the standard library
};
