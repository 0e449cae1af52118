// The atomic write's temporary file on Win32: the target's attribute bits
// copied, then attributes set to normal and MoveFileExW with
// MOVEFILE_REPLACE_EXISTING; the temporary attribute again when the move
// fails; after a failure, attributes set to normal and the file deleted by
// its own handle. The attributes are set on the open handle
// (SetFileInformationByHandle), so a name swapped meanwhile cannot take
// them elsewhere.
//
// Under wine MoveFileExW replaces a read-only target (Windows refuses to):
// a read-only target is refused before the move, as Windows would. Wine
// keeps no temporary attribute (0x100) on a file: it is asked for, and
// Windows shows it, but wine's files never carry it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <chrono>
#include <thread>

#include "platform/files/files_win32.h"
#include "platform/files/os_error.h"
#include "platform/files/temp_file.h"

namespace tsry {

namespace {

// The bits SetFileInformationByHandle may set on a file.
constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Status<> set_attributes(HANDLE h, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // zero times: left as they are
    // Zero would mean "unchanged": no bits at all is FILE_ATTRIBUTE_NORMAL.
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    if (!SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic)) {
        return Err{last_os_error()};
    }
    return ok_unit();
}

}  // namespace

uint64_t secure_random_seed() {
    uint64_t seed = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
        const auto t = std::chrono::steady_clock::now().time_since_epoch().count();
        seed = static_cast<uint64_t>(t) ^ std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
               0xA5A5A5A5A5A5A5A5ull;
    }
    return seed;
}

Status<> copy_target_attributes(const TempFile& temp, const OpenFolder& folder,
                                const std::string& name) {
    // The target's metadata, following links; a missing target lends nothing.
    auto target = win32::open_relative(win32::handle_of(folder.dir), win32::wide(name),
                                       FILE_READ_ATTRIBUTES, 0, FILE_OPEN, 0);
    if (!target) return ok_unit();
    FileHandle held = win32::adopt(*target);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(*target, &info)) return Err{last_os_error()};
    return set_attributes(win32::handle_of(temp.file), info.dwFileAttributes & kSettable);
}

Status<> replace_target(const TempFile& temp, const OpenFolder& folder, const std::string& name) {
    const HANDLE h = win32::handle_of(temp.file);
    if (auto st = set_attributes(h, FILE_ATTRIBUTE_NORMAL); !st) return st;
    auto failed = [&](IoError why) -> Status<> {
        // Still the temporary file: it says so again.
        (void)set_attributes(h, FILE_ATTRIBUTE_TEMPORARY);
        return Err{std::move(why)};
    };
    // Windows refuses to replace a read-only file with access denied; wine's
    // MoveFileExW replaces it: the refusal is made here, so it holds on both.
    // The item at the name itself, which the rename replaces: a link there is
    // not followed.
    auto existing = item_info_at(folder.dir, name, AtLink::Stay);
    if (existing && existing->read_only) return failed(access_denied_error());
    auto at = win32::final_path(win32::handle_of(folder.dir));
    if (!at) return failed(std::move(at).error());
    const std::wstring source = win32::system_path(join_path(*at, temp.name));
    const std::wstring target = win32::system_path(join_path(*at, name));
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return failed(last_os_error());
    }
    return ok_unit();
}

Status<> discard_temp_file(TempFile& temp, const OpenFolder&) {
    // Made with delete access: the handle itself marks it for deletion,
    // which Windows refuses while it is read-only (a failure to clear that
    // shows in the deletion's own error).
    const HANDLE h = win32::handle_of(temp.file);
    (void)set_attributes(h, FILE_ATTRIBUTE_NORMAL);
    Status<> gone = ok_unit();
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition)) {
        gone = Err{last_os_error()};
    }
    // The file goes when its last handle is closed.
    temp.file.close();
    return gone;
}

}  // namespace tsry
