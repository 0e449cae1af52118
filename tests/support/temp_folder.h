// A temporary folder for tests, removed with everything in it when
// the test ends. Its path is canonical, so it compares equal to what the
// storage layer computes.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TempFolder {
    std::string path;

    TempFolder() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/tsry-test-XXXXXX";
        char* made = ::mkdtemp(tmpl.data());
        if (!made) std::abort();
        path = std::filesystem::canonical(made).string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string at(const std::string& relative) const { return path + "/" + relative; }

    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& relative) const {
        struct stat st;
        return ::lstat(at(relative).c_str(), &st) == 0;
    }
    void make_folder(const std::string& relative) const {
        std::filesystem::create_directories(at(relative));
    }
    // A symbolic link at relative pointing to target (used as given).
    void link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(target, at(relative));
    }
    // Names in the folder (relative) that begin with ".tmp".
    int temp_files(const std::string& relative = "") const {
        int n = 0;
        for (const auto& e :
             std::filesystem::directory_iterator(relative.empty() ? path : at(relative))) {
            if (e.path().filename().string().rfind(".tmp", 0) == 0) ++n;
        }
        return n;
    }
};
