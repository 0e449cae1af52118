// The program's folder, command line and environment on Linux.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/process/program.h"

namespace tsry {

std::string program_folder() {
    std::error_code ec;
    // /proc/self/exe links to the running executable; when it cannot be read, ec is set and the
    // folder falls back to ".".
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return ".";
    return exe.parent_path().string();
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    // Copies the argc strings as bytes, unconverted; the null that ends argv is not copied.
    return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> environment_value(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

void write_standard_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace tsry
