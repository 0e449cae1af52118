// The atomic write's temporary file on POSIX (Linux): the target's mode and
// owner, the umask for a new file, and the rename over the target.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/files/files_posix.h"
#include "platform/files/os_error.h"
#include "platform/files/temp_file.h"

namespace tsry {

namespace {

// The umask as Linux reports it in /proc/self/status ("Umask:\t0022"), or
// nothing on a kernel without that line.
std::optional<uint32_t> reported_umask() {
    FileHandle status = adopt_fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!status.is_open()) return std::nullopt;
    char buf[4096];  // the line is among the first few
    auto got = read_some(status, buf, sizeof buf);
    if (!got) return std::nullopt;
    std::string_view text(buf, *got);
    constexpr std::string_view kKey = "\nUmask:\t";
    size_t at = text.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    uint32_t mask = 0;
    size_t i = at + kKey.size();
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i, ++digits) {
        mask = mask * 8 + static_cast<uint32_t>(text[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    return mask & 0777;
}

// The permission bits a newly created file gets: 0666 less the umask, read
// from the system without changing the umask (other threads create files
// meanwhile); only a kernel that does not report it has it set and restored.
uint32_t new_file_mode() {
    std::optional<uint32_t> mask = reported_umask();
    if (!mask) {
        // Older kernels: umask can only be read by setting it. Files other
        // threads create in this instant get mode 0666 & ~022 at worst.
        static std::mutex lock;
        std::lock_guard guard(lock);
        mode_t old = ::umask(022);
        ::umask(old);
        mask = static_cast<uint32_t>(old);
    }
    return 0666 & ~*mask;
}

Status<> set_mode(const FileHandle& file, uint32_t mode) {
    if (::fchmod(fd_of(file), static_cast<mode_t>(mode & 07777)) != 0) {
        return Err{last_os_error()};
    }
    return ok_unit();
}

// Gives an open file the owner and group of the target where the process
// may (a file saved by another user keeps its owner); refusal is not an
// error.
void keep_owner(const FileHandle& file, const struct stat& target) {
    struct stat st;
    if (::fstat(fd_of(file), &st) != 0) return;
    if (st.st_uid == target.st_uid && st.st_gid == target.st_gid) return;
    [[maybe_unused]] int r = ::fchown(fd_of(file), target.st_uid, target.st_gid);
}

}  // namespace

uint64_t secure_random_seed() {
    uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
        const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
        seed = static_cast<uint64_t>(t) ^ std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
               0xA5A5A5A5A5A5A5A5ull;
    }
    return seed;
}

Status<> copy_target_attributes(const TempFile& temp, const OpenFolder& folder,
                                const std::string& name) {
    // The target is the canonical one, so a link in its place was put there
    // since: it is replaced like a missing file and lends the temporary file
    // nothing.
    struct stat st;
    if (::fstatat(fd_of(folder.dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) {
        return set_mode(temp.file, new_file_mode());
    }
    // Owner first: changing it clears set-id bits that the mode restores.
    keep_owner(temp.file, st);
    return set_mode(temp.file, st.st_mode & 07777);
}

Status<> replace_target(const TempFile& temp, const OpenFolder& folder, const std::string& name) {
    // The item at the name itself, which the rename replaces: a link there is
    // not followed.
    auto existing = item_info_at(folder.dir, name, AtLink::Stay);
    if (existing && existing->read_only) return Err{access_denied_error()};
    return rename_replacing_at(folder.dir, temp.name, folder.dir, name);
}

Status<> discard_temp_file(TempFile& temp, const OpenFolder& folder) {
    // Linux lets a file go whatever its mode: only the folder's counts.
    auto removed = remove_file_at(folder.dir, temp.name);
    temp.file.close();
    return removed;
}

}  // namespace tsry
