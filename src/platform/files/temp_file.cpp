// Temporary files for the atomic write: their names and the attempts, the
// same on every system.
#include "platform/files/temp_file.h"

#include <chrono>
#include <thread>

#include "platform/files/shown_path.h"

namespace tsry {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr uint64_t kAlphabetSize = sizeof(kAlphabet) - 1;

// splitmix64: small and good enough for names; collisions are retried anyway.
uint64_t next_random(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t cheap_seed() {
    uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t id = std::hash<std::thread::id>{}(std::this_thread::get_id());
    static int anchor;
    return t ^ (id << 17) ^ reinterpret_cast<uintptr_t>(&anchor);
}

}  // namespace

std::string random_temp_suffix(uint32_t attempt) {
    thread_local uint64_t state = cheap_seed();
    // Three collisions in a row suggest a poorly seeded generator that keeps
    // meeting another one's names.
    if (attempt == 3) state = secure_random_seed();
    std::string out(6, 'A');
    uint64_t bits = next_random(state);
    for (char& c : out) {
        c = kAlphabet[bits % kAlphabetSize];
        bits /= kAlphabetSize;
    }
    return out;
}

IoError error_at_path(const IoError& err, const std::string& path) {
    std::string quoted = "\"";
    // The message is shown: the path as the system writes it, as text.
    for (char c : shown_path(path)) {
        if (c == '\\' || c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return IoError::make(err.kind, err.display() + " at path " + quoted);
}

Result<TempFile> create_temp_file(const OpenFolder& folder, const TempNameSource& draw) {
    for (uint32_t attempt = 0; attempt < kTempFileAttempts; ++attempt) {
        std::string name = ".tmp" + draw(attempt);
        auto file = create_new_file_at(folder.dir, name, NewFile::Temporary);
        if (file) {
            std::string path = join_path(folder.path, name);
            return TempFile{std::move(*file), std::move(name), std::move(path)};
        }
        if (file.error().kind == IoErrorKind::AlreadyExists) continue;
        return Err{error_at_path(file.error(), join_path(folder.path, name))};
    }
    return Err{error_at_path(
        IoError::make(IoErrorKind::AlreadyExists, "too many temporary files exist"), folder.path)};
}

}  // namespace tsry
