// Opening beneath a folder: a path relative to an open folder is resolved
// without ever leaving that folder, whatever another program renames or
// swaps meanwhile, because the check and the open are one system call.
// Linux 5.6 and later do it themselves (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS); on an older kernel the components are walked, each
// opened relative to the one before with O_NOFOLLOW, so no link is followed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "platform/files/files.h"

namespace tsry {

enum class BeneathResolver : uint8_t {
    Kernel,  // openat2: links are followed while they stay beneath the folder
    Walk,    // one component at a time: a link anywhere on the way is refused
};

// The resolver in use: the kernel's when it has openat2 (asked once per
// process), unless the walk is forced.
BeneathResolver beneath_resolver();

// Forces the walk (on) or gives the choice back to the kernel (off); the
// walk is what a kernel before 5.6 gets, and tests run both.
void force_beneath_walk(bool on);

enum class BeneathLinks : uint8_t {
    Follow,  // the kernel follows links that stay beneath; the walk refuses them
    Refuse,  // a link anywhere on the way is refused, by either resolver
};

// Opens relative (plain names joined by "/"; "" names dir itself) beneath
// dir with the open flags (O_CLOEXEC is added; O_CREAT is not for here:
// new items are made relative to a folder opened here). A path leading out
// of dir, through a link or "..", fails with EXDEV, and so does an absolute
// link, even one pointing back inside; a link that is refused fails with
// ELOOP. With O_NOFOLLOW a link at the end is opened itself. The error is
// the system's, with its errno.
Result<FileHandle> open_beneath(const FileHandle& dir, std::string_view relative, int flags,
                                BeneathLinks links);

}  // namespace tsry
